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
    gait.speedAmt = speed;
    if (!shot.attackFinished) return;
    bool underWay = false;
    if (NavMeshAgent* navAgent = parts.agent.Get()) {
        navAgent->SetDestination(position);
        navAgent->Resume();
        navAgent->speed = gait.speedAmt;
        // A new destination's path is only searched at the next navigation stage; the NPC is on
        // its way already, and the routines that follow or chase send it anew every pass, so
        // waiting for the path would keep it in the standing gait for its whole walk.
        underWay = navAgent->hasPath() || navAgent->pathPending();
    }
    PickGait(gait.speedAmt, underWay);
}

void AI::SetSpeed(float speed) {
    const NavMeshAgent* navAgent = parts.agent.Get();
    PickGait(speed, navAgent && navAgent->hasPath());
}

void AI::PickGait(float speed, bool hasPath) {
    if (speed > gait.walkSpeed && hasPath) {
        if (anim.useAnimator) {
            MovingPose("Run", "Walk");
        } else {
            CrossFadeDefault("run");
        }
        steps.stepInterval = steps.runStepTime;
    } else if (speed > 0 && hasPath) {
        if (anim.useAnimator) {
            MovingPose("Walk", "Run");
        } else {
            CrossFadeDefault("walk");
        }
        steps.stepInterval = steps.walkStepTime;
    } else {
        if (anim.useAnimator) {
            if (shot.attackFinished && Now() > shot.attackTime) {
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
        steps.stepInterval = -1;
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
    if (NavMeshAgent* navAgent = parts.agent.Get()) navAgent->Stop();
}

void AI::StopMoving() {
    gait.speedAmt = 0;
    SetSpeed(0);
    StopAgent();
}

Routine AI::PlayFootSteps() {
    for (;;) {
        AudioSource* source = steps.footstepsFx.Get();
        if (!steps.footSteps.empty() && steps.stepInterval > 0 && source) {
            source->pitch = 1;
            source->volume = steps.footStepVol;
            source->PlayOneShot(steps.footSteps[footstepPicks_() % steps.footSteps.size()], 1.0f);
        }
        // standing (-1) resumes at the next frame
        co_await WaitSeconds{steps.stepInterval};
    }
}

Routine AI::UpdateModelYaw() {
    for (;;) {
        const float goal = steps.stepInterval > 0 ? anim.movingYaw : anim.idleYaw;
        anim.yawAmt =
            math::MoveTowards(anim.yawAmt, goal, kModelYawSpeed * world().time().deltaTime);
        if (GameObject* model = anim.objectWithAnims.Get())
            model->transform().SetLocalRotation(math::FromEuler(Vec3(0, anim.yawAmt, 0)));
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
    AudioSource* speaker = voice.vocalFx.Get();
    if (!speaker || !clip) return;
    speaker->pitch = world().random().Range(0.94f, 1.0f);
    speaker->spatialBlend = positional ? 1.0f : 0.0f;
    speaker->clip = clip;
    // a new line does not cut an earlier one off
    speaker->PlayOneShot(clip, 1.0f);
}

void AI::SetAnimatorBool(const char* parameter, bool value) {
    if (Animator* animator = anim.AnimatorComponent.Get()) animator->SetBool(parameter, value);
}

void AI::CrossFade(const char* clip, float fadeLength) {
    if (Animation* animation = anim.AnimationComponent.Get())
        animation->CrossFade(clip, fadeLength);
}

void AI::CrossFadeDefault(const char* clip) {
    if (Animation* animation = anim.AnimationComponent.Get()) animation->CrossFadeDefault(clip);
}

}  // namespace fps
