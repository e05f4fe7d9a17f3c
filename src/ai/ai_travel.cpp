// Travel and gait: the one way an NPC is sent anywhere, the gait its speed picks (animation and
// footstep interval), the footsteps, the model's yaw and the voice lines.
#include "ai/ai.h"
#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace fps {

namespace {
constexpr float kModelYawSpeed = 180;  // degrees a second
}

void AI::TravelToPoint(Vec3 position, float speed) {
    speedAmt = speed;
    if (!attackFinished) return;
    bool underWay = false;
    if (NavMeshAgent* navAgent = agent.Get()) {
        navAgent->SetDestination(position);
        navAgent->Resume();
        navAgent->speed = speedAmt;
        // A new destination's path is only searched at the next navigation stage; the NPC is on
        // its way already, and the routines that follow or chase send it anew every pass, so
        // waiting for the path would keep it in the standing gait for its whole walk.
        underWay = navAgent->hasPath() || navAgent->pathPending();
    }
    PickGait(speedAmt, underWay);
}

void AI::SetSpeed(float speed) {
    const NavMeshAgent* navAgent = agent.Get();
    PickGait(speed, navAgent && navAgent->hasPath());
}

void AI::PickGait(float speed, bool hasPath) {
    if (speed > walkSpeed && hasPath) {
        if (useAnimator) {
            MovingPose("Run", "Walk");
        } else {
            CrossFadeDefault("run");
        }
        stepInterval = runStepTime;
    } else if (speed > 0 && hasPath) {
        if (useAnimator) {
            MovingPose("Walk", "Run");
        } else {
            CrossFadeDefault("walk");
        }
        stepInterval = walkStepTime;
    } else {
        if (useAnimator) {
            if (attackFinished && Now() > attackTime) {
                SetAnimatorBool("Idle", true);
                SetAnimatorBool("Attacking", false);
            } else {
                SetAnimatorBool("Idle", false);
            }
            SetAnimatorBool("Walk", false);
            SetAnimatorBool("Run", false);
        } else {
            CrossFadeDefault("idle");
        }
        stepInterval = -1;
    }
}

void AI::MovingPose(const char* on, const char* off) {
    // a moving gait ends the shooting pose
    SetAnimatorBool("Attacking", false);
    SetAnimatorBool(on, true);
    SetAnimatorBool(off, false);
    SetAnimatorBool("Idle", false);
}

void AI::StopAgent() {
    if (NavMeshAgent* navAgent = agent.Get()) navAgent->Stop();
}

void AI::StopMoving() {
    speedAmt = 0;
    SetSpeed(0);
    StopAgent();
}

Routine AI::PlayFootSteps() {
    for (;;) {
        AudioSource* source = footstepsFx.Get();
        if (!footSteps.empty() && stepInterval > 0 && source) {
            source->pitch = 1;
            source->volume = footStepVol;
            source->PlayOneShot(footSteps[footstepPicks_() % footSteps.size()], 1.0f);
        }
        // standing (-1) resumes at the next frame
        co_await WaitSeconds{stepInterval};
    }
}

Routine AI::UpdateModelYaw() {
    for (;;) {
        const float goal = stepInterval > 0 ? movingYaw : idleYaw;
        yawAmt = math::MoveTowards(yawAmt, goal, kModelYawSpeed * world().time().deltaTime);
        if (GameObject* model = objectWithAnims.Get())
            model->transform().SetLocalRotation(math::FromEuler(Vec3(0, yawAmt, 0)));
        co_await WaitFrame{};
    }
}

void AI::StartPlayFootSteps() {
    if (!IsRoutineRunning(footsteps_)) footsteps_ = StartRoutine(PlayFootSteps());
}

void AI::StartUpdateModelYaw() {
    if (!IsRoutineRunning(modelYaw_)) modelYaw_ = StartRoutine(UpdateModelYaw());
}

void AI::PlayVoice(const AudioClip& clip, bool positional) {
    AudioSource* voice = vocalFx.Get();
    if (!voice || !clip) return;
    voice->pitch = world().random().Range(0.94f, 1.0f);
    voice->spatialBlend = positional ? 1.0f : 0.0f;
    voice->clip = clip;
    // a new line does not cut an earlier one off
    voice->PlayOneShot(clip, 1.0f);
}

void AI::SetAnimatorBool(const char* parameter, bool value) {
    if (Animator* animator = AnimatorComponent.Get()) animator->SetBool(parameter, value);
}

void AI::CrossFade(const char* clip, float fadeLength) {
    if (Animation* animation = AnimationComponent.Get()) animation->CrossFade(clip, fadeLength);
}

void AI::CrossFadeDefault(const char* clip) {
    if (Animation* animation = AnimationComponent.Get()) animation->CrossFadeDefault(clip);
}

}  // namespace fps
