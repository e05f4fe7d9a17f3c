// The attack: a pass every 0.3 s that calls out, closes in or stops, keeps the aim point, tests
// sight, turns and fires one shot cycle at a time; the shot cycle; the turn towards a point.
#include <optional>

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
    if (now - taunt.lastTauntTime > taunt.tauntDelay && random.Value() < taunt.tauntChance &&
        (taunt.alertTaunt || taunt.alertSnds.empty()) && !taunt.tauntSnds.empty()) {
        if (AudioSource* speaker = voice.vocalFx.Get()) speaker->volume = taunt.tauntVol;
        PlayVoice(taunt.tauntSnds[random.Range(0, static_cast<int>(taunt.tauntSnds.size()))]);
        taunt.lastTauntTime = now;
    }
    if (!taunt.alertTaunt && !taunt.alertSnds.empty()) {
        if (AudioSource* speaker = voice.vocalFx.Get()) speaker->volume = taunt.alertVol;
        PlayVoice(taunt.alertSnds[random.Range(0, static_cast<int>(taunt.alertSnds.size()))]);
        taunt.lastTauntTime = now;
        taunt.alertTaunt = true;
    }
}

Routine AI::AttackTarget() {
    for (;;) {
        if (world().time().timeSinceLevelLoad() < kSettleAfterLoad)
            co_await WaitSeconds{kSettleAfterLoad};

        const AI* targetAI = foe.TargetAIComponent.Get();
        if (!foe.target || (targetAI && !targetAI->enabled() && !huntPlayer)) {
            foe.timeout = 0;
            foe.heardPlayer = foe.heardTarget = hurt.damaged = false;
            foe.TargetAIComponent = nullptr;
        }
        Taunt();
        if (!foe.target) co_return;
        const float distance =
            glm::distance(transform().position(), foe.target->transform().position());

        if (huntPlayer) {
            foe.target = playerRefs.playerTransform;
            if (GameObject* chased = foe.target.Get())
                TravelToPoint(chased->transform().position(), gait.runSpeed);
        } else {
            if (foe.heardPlayer && (TargetIsPlayer() || TargetIsLeanPoint())) {
                gait.speedAmt = gait.runSpeed;
                SearchTarget();
            }
            if (foe.heardTarget) {
                gait.speedAmt = gait.runSpeed;
                SearchTarget();
            }
            if (distance > range.attackRangeAmt) {
                gait.speedAmt = gait.walkSpeed;
                foe.target = nullptr;
                LogTargetMissing();
            }
        }

        if (foe.pursueTarget) {
            if (GameObject* lean = LeanPoint())
                foe.lastVisibleTargetPosition = lean->transform().position();
        } else if (!foe.target) {
            co_return;
        } else {
            const Transform& aimed = foe.target->transform();
            foe.lastVisibleTargetPosition = aimed.position() + aimed.up() * foe.targetEyeHeight;
        }

        const Sight sight = CanSeeTarget();

        if (sight.visible) {
            foe.timeout = Now() + kSearchWindow;
            if (distance > shot.shootRange) {
                if (!huntPlayer) SearchTarget();
            } else {
                if (!turn.turning)
                    StartRotateTowards(foe.lastVisibleTargetPosition, kAimTurnRate, kAimTurnSeconds,
                                       true);
                SetSpeed(0);
                if (NavMeshAgent* navAgent = parts.agent.Get()) navAgent->speed = 0;
            }
            gait.speedAmt = gait.runSpeed;
            Vec3 aim = foe.lastVisibleTargetPosition - EyePosition();
            aim.y = 0;
            const float aimAngle = math::Angle(transform().forward(), aim);
            if (distance < shot.shootRange && aimAngle < shot.shootAngle) {
                if (shot.attackFinished) {
                    co_await Shoot();
                } else {
                    StopMoving();
                }
            }
        } else if (!huntPlayer && shot.attackFinished) {
            if (foe.timeout > Now()) {
                gait.speedAmt = gait.runSpeed;
                SetSpeed(gait.runSpeed);
                SearchTarget();
            } else {
                foe.heardPlayer = foe.heardTarget = taunt.alertTaunt = false;
                StopMoving();
                LogTargetMissing();
                // A friend has somewhere to be, the player or its post: standing watch over an
                // enemy it lost would hold it there for good and lose the order it was given.
                if (factionNum == faction::kPlayerSide) {
                    foe.target = nullptr;
                    foe.TargetAIComponent = nullptr;
                    co_return;
                }
            }
        }
        co_await WaitSeconds{kPassSeconds};
    }
}

Routine AI::Shoot() {
    shot.attackFinished = false;
    // a cycle stopped part-way (death, disable) must not leave the NPC unable to move
    ScopeGuard finished([this] { shot.attackFinished = true; });
    if (anim.useAnimator) {
        SetAnimatorBool("Idle", false);
        SetAnimatorBool("Walk", false);
        SetAnimatorBool("Run", false);
        SetAnimatorBool("Attacking", true);
    } else {
        CrossFade("shoot", kShootFadeSeconds);
    }
    StopMoving();
    co_await WaitSeconds{shot.delayShootTime};

    if (NPCGun* gun = parts.gunComponent.Get()) gun->Fire();
    if (taunt.cancelAttackTaunt) {
        if (AudioSource* speaker = voice.vocalFx.Get()) speaker->Stop();
    }
    shot.attackTime = Now() + kShotHeard;
    Random& random = world().random();
    double wait = 0;
    if (anim.useAnimator) {
        wait = shot.delayShootTime +
               random.Range(shot.shotDuration, shot.shotDuration + kAnimatorShotSpread);
    } else {
        const Animation* animation = anim.AnimationComponent.Get();
        const float clipLength = animation ? animation->ClipLength("shoot") : 0;
        wait = clipLength + shot.delayShootTime +
               random.Range(shot.shotDuration, shot.shotDuration + shot.randShotDelay);
    }
    co_await WaitSeconds{wait};
    shot.attackFinished = true;
    if (anim.useAnimator) SetAnimatorBool("Attacking", false);
}

Routine AI::RotateTowards(Vec3 position, float rotationSpeed, float turnTimer, bool attacking) {
    const float start = Now();
    ScopeGuard finished([this] {
        turn.cancelRotate = false;
        turn.turning = false;
    });
    SetSpeed(0);
    StopAgent();
    Vec3 aimPoint = position;
    // A stopped NPC facing a target that stands makes the same turn frame after frame: the
    // last one is kept with what it was made from, and made again only when any of it moved.
    struct Turn {
        Quat from;
        Vec3 toward;
        float step;
        Quat to;
    };
    std::optional<Turn> last;
    while (Now() - start < turnTimer && !turn.cancelRotate) {
        turn.turning = true;
        if (foe.pursueTarget) {
            if (GameObject* lean = LeanPoint()) aimPoint = lean->transform().position();
        } else if (attacking && (TargetIsPlayer() || TargetIsLiveNPC())) {
            const Transform& aimed = foe.target->transform();
            foe.lastVisibleTargetPosition = aimed.position() + aimed.up() * foe.targetEyeHeight;
        } else {
            foe.lastVisibleTargetPosition = aimPoint;
        }
        Vec3 direction = foe.lastVisibleTargetPosition - transform().position();
        direction.y = 0;
        if (direction.x == 0 || direction.z == 0) break;
        Transform& self = transform();
        const Quat from = self.rotation();
        const float step = rotationSpeed * world().time().deltaTime;
        if (!last || !math::SameBits(last->from, from) ||
            !math::SameBits(last->toward, direction) || !math::SameBits(last->step, step)) {
            Quat turned = math::Slerp(from, math::LookRotation(direction), step);
            last = Turn{from, direction, step, math::FromEuler(Vec3(0, math::Yaw(turned), 0))};
        }
        self.SetRotation(last->to);
        co_await WaitFrame{};
    }
}

void AI::StartAttackTarget() {
    if (!IsRoutineRunning(attack_)) attack_ = StartRoutine(AttackTarget());
}

void AI::StartRotateTowards(Vec3 position, float rotationSpeed, float turnTimer, bool attacking) {
    if (turn.turning && IsRoutineRunning(turn_)) return;
    turn_ = StartRoutine(RotateTowards(position, rotationSpeed, turnTimer, attacking));
}

}  // namespace fps
