// The attack: a pass every 0.3 s that calls out, closes in or stops, keeps the aim point, tests
// sight, turns and fires one shot cycle at a time; the shot cycle; the turn towards a point.
#include "ai/ai.h"
#include "ai/npc_gun.h"
#include "platform/animation/animation.h"
#include "platform/audio/audio_source.h"
#include "platform/core/scope_guard.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_mesh_agent.h"

namespace fps {

namespace {
constexpr float kShotHeard = 2;  // seconds after a shot that others hear it and the NPC holds
// seconds after a level load before the first pass acts: the level's NPCs are still settling
constexpr float kSettleAfterLoad = 1;
// the turn to face the aim point before a shot: the fraction of the way a second (> 0) and
// seconds at most
constexpr float kAimTurnRate = 20;
constexpr float kAimTurnSeconds = 2;
constexpr float kShootFadeSeconds = 0.3f;  // the cross-fade into the legacy "shoot" clip
// seconds an animator-driven shot may last beyond shotDuration (randShotDelay for the clips)
constexpr float kAnimatorShotSpread = 0.75f;
}  // namespace

void AI::Taunt() {
    const float now = Now();
    Random& random = world().random();
    if (now - lastTauntTime > tauntDelay && random.Value() < tauntChance &&
        (alertTaunt || alertSnds.empty()) && !tauntSnds.empty()) {
        if (AudioSource* voice = vocalFx.Get()) voice->volume = tauntVol;
        PlayVoice(tauntSnds[random.Range(0, static_cast<int>(tauntSnds.size()))]);
        lastTauntTime = now;
    }
    if (!alertTaunt && !alertSnds.empty()) {
        if (AudioSource* voice = vocalFx.Get()) voice->volume = alertVol;
        PlayVoice(alertSnds[random.Range(0, static_cast<int>(alertSnds.size()))]);
        lastTauntTime = now;
        alertTaunt = true;
    }
}

Routine AI::AttackTarget() {
    for (;;) {
        if (world().time().timeSinceLevelLoad() < kSettleAfterLoad)
            co_await WaitSeconds{kSettleAfterLoad};

        const AI* targetAI = TargetAIComponent.Get();
        if (!target || (targetAI && !targetAI->enabled() && !huntPlayer)) {
            timeout = 0;
            heardPlayer = heardTarget = damaged = false;
            TargetAIComponent = nullptr;
        }
        Taunt();
        if (!target) co_return;
        const float distance =
            glm::distance(transform().position(), target->transform().position());

        if (huntPlayer) {
            target = playerTransform;
            if (GameObject* chased = target.Get())
                TravelToPoint(chased->transform().position(), runSpeed);
        } else {
            if (heardPlayer && (TargetIsPlayer() || TargetIsLeanPoint())) {
                speedAmt = runSpeed;
                SearchTarget();
            }
            if (heardTarget) {
                speedAmt = runSpeed;
                SearchTarget();
            }
            if (distance > attackRangeAmt) {
                speedAmt = walkSpeed;
                target = nullptr;
                LogTargetMissing();
            }
        }

        if (pursueTarget) {
            if (GameObject* lean = LeanPoint())
                lastVisibleTargetPosition = lean->transform().position();
        } else if (!target) {
            co_return;
        } else {
            const Transform& aimed = target->transform();
            lastVisibleTargetPosition = aimed.position() + aimed.up() * targetEyeHeight;
        }

        const Sight sight = CanSeeTarget();

        if (sight.visible) {
            timeout = Now() + kSearchWindow;
            if (distance > shootRange) {
                if (!huntPlayer) SearchTarget();
            } else {
                if (!turning)
                    StartRotateTowards(lastVisibleTargetPosition, kAimTurnRate, kAimTurnSeconds,
                                       true);
                SetSpeed(0);
                if (NavMeshAgent* navAgent = agent.Get()) navAgent->speed = 0;
            }
            speedAmt = runSpeed;
            Vec3 aim = lastVisibleTargetPosition - EyePosition();
            aim.y = 0;
            const float aimAngle = math::Angle(transform().forward(), aim);
            if (distance < shootRange && aimAngle < shootAngle) {
                if (attackFinished) {
                    co_await Shoot();
                } else {
                    StopMoving();
                }
            }
        } else if (!huntPlayer && attackFinished) {
            if (timeout > Now()) {
                speedAmt = runSpeed;
                SetSpeed(runSpeed);
                SearchTarget();
            } else {
                heardPlayer = heardTarget = alertTaunt = false;
                StopMoving();
                LogTargetMissing();
                // A friend has somewhere to be, the player or its post: standing watch over an
                // enemy it lost would hold it there for good and lose the order it was given.
                if (factionNum == faction::kPlayerSide) {
                    target = nullptr;
                    TargetAIComponent = nullptr;
                    co_return;
                }
            }
        }
        co_await WaitSeconds{kPassSeconds};
    }
}

Routine AI::Shoot() {
    attackFinished = false;
    // a cycle stopped part-way (death, disable) must not leave the NPC unable to move
    ScopeGuard finished([this] { attackFinished = true; });
    if (useAnimator) {
        SetAnimatorBool("Idle", false);
        SetAnimatorBool("Walk", false);
        SetAnimatorBool("Run", false);
        SetAnimatorBool("Attacking", true);
    } else {
        CrossFade("shoot", kShootFadeSeconds);
    }
    StopMoving();
    co_await WaitSeconds{delayShootTime};

    if (NPCGun* gun = gunComponent.Get()) gun->Fire();
    if (cancelAttackTaunt) {
        if (AudioSource* voice = vocalFx.Get()) voice->Stop();
    }
    attackTime = Now() + kShotHeard;
    Random& random = world().random();
    double wait = 0;
    if (useAnimator) {
        wait = delayShootTime + random.Range(shotDuration, shotDuration + kAnimatorShotSpread);
    } else {
        const Animation* animation = AnimationComponent.Get();
        const float clipLength = animation ? animation->ClipLength("shoot") : 0;
        wait =
            clipLength + delayShootTime + random.Range(shotDuration, shotDuration + randShotDelay);
    }
    co_await WaitSeconds{wait};
    attackFinished = true;
    if (useAnimator) SetAnimatorBool("Attacking", false);
}

Routine AI::RotateTowards(Vec3 position, float rotationSpeed, float turnTimer, bool attacking) {
    const float start = Now();
    ScopeGuard finished([this] {
        cancelRotate = false;
        turning = false;
    });
    SetSpeed(0);
    StopAgent();
    Vec3 aimPoint = position;
    while (Now() - start < turnTimer && !cancelRotate) {
        turning = true;
        if (pursueTarget) {
            if (GameObject* lean = LeanPoint()) aimPoint = lean->transform().position();
        } else if (attacking && (TargetIsPlayer() || TargetIsLiveNPC())) {
            const Transform& aimed = target->transform();
            lastVisibleTargetPosition = aimed.position() + aimed.up() * targetEyeHeight;
        } else {
            lastVisibleTargetPosition = aimPoint;
        }
        Vec3 direction = lastVisibleTargetPosition - transform().position();
        direction.y = 0;
        if (direction.x == 0 || direction.z == 0) break;
        Transform& self = transform();
        Quat turned = math::Slerp(self.rotation(), math::LookRotation(direction),
                                  rotationSpeed * world().time().deltaTime);
        self.SetRotation(math::FromEuler(Vec3(0, math::ToEuler(turned).y, 0)));
        co_await WaitFrame{};
    }
}

void AI::StartAttackTarget() {
    if (!IsRoutineRunning(attack_)) attack_ = StartRoutine(AttackTarget());
}

void AI::StartRotateTowards(Vec3 position, float rotationSpeed, float turnTimer, bool attacking) {
    if (turning && IsRoutineRunning(turn_)) return;
    turn_ = StartRoutine(RotateTowards(position, rotationSpeed, turnTimer, attacking));
}

}  // namespace fps
