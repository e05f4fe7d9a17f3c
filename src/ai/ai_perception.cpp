// Perception: the sight test, hearing the player's and a target NPC's gunfire, the lean switch,
// the behind-the-back test, and the search that sends the NPC to where its target is now.
#include <algorithm>

#include "ai/ai.h"
#include "platform/core/world.h"
#include "platform/kit/player_walker.h"
#include "platform/kit/player_weapon_set.h"
#include "platform/kit/weapon.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace fps {

namespace {

constexpr float kDropQuietTime = 2.5f;
constexpr float kShotAudibility = 2;
constexpr float kLeanThreshold = 0.1f;
constexpr float kCloseRange = 2;
constexpr float kPlayerSphereFactor = 0.35f;
constexpr float kLeanSphereFactor = 0.1f;
constexpr float kBehindDot = -0.45f;

bool InHierarchyOf(const GameObject* object, const GameObject* root) {
    for (; object; object = object->parent()) {
        if (object == root) return true;
    }
    return false;
}

}  // namespace

GameObject* AI::LeanPoint() const {
    const PlayerWalker* walker = playerWalker.Get();
    return walker ? walker->leanPoint.Get() : nullptr;
}

bool AI::TargetIsPlayer() const {
    GameObject* current = target.Get();
    return current && current == playerTransform.Get();
}

bool AI::TargetIsLeanPoint() const {
    GameObject* current = target.Get();
    return current && current == LeanPoint();
}

bool AI::TargetIsLiveNPC() const {
    const AI* other = TargetAIComponent.Get();
    return target && other && other->isActiveAndEnabled();
}

float AI::PlayerAimHeight() const {
    const PlayerWalker* walker = playerWalker.Get();
    const CapsuleCollider* body = walker ? walker->bodyCapsule.Get() : nullptr;
    return body ? 0.25f * body->height : 0;
}

double AI::PlayerDropTime() const {
    const PlayerWalker* walker = playerWalker.Get();
    return walker ? walker->dropTime : -16;
}

const Collider* AI::PlayerLeanCollider() const {
    const PlayerWalker* walker = playerWalker.Get();
    return walker ? walker->leanCollider.Get() : nullptr;
}

void AI::TargetPlayer() {
    target = playerTransform;
    targetEyeHeight = PlayerAimHeight();
}

Sight AI::CanSeeTarget() {
    LookForTarget();
    return Sight{targetVisible, sightBlocked, playerIsBehind};
}

void AI::LookForTarget() {
    const float now = Now();
    if (now < spawnTime + kGraceSeconds) return;

    // a target that vanished (a dead or disabled NPC, a hidden object) is dropped
    AI* targetAI = TargetAIComponent.Get();
    GameObject* current = target.Get();
    if ((targetAI && !targetAI->enabled()) || (current && !current->activeInHierarchy())) {
        target = nullptr;
        LogTargetMissing();
        TargetAIComponent = nullptr;
        targetVisible = false;
        heardTarget = false;
        return;
    }

    const PlayerWalker* walker = playerWalker.Get();
    const CapsuleCollider* body = walker ? walker->bodyCapsule.Get() : nullptr;
    GameObject* player = playerTransform.Get();
    GameObject* leanPoint = LeanPoint();
    if ((factionNum != faction::kPlayerSide || playerAttacked) && body && player) {
        const Vec3 eye = EyePosition();
        const Vec3 playerAim = player->transform().position() + upVec * PlayerAimHeight();
        const float d = glm::distance(eye, playerAim);

        if (!heardPlayer && !huntPlayer) {
            GameObject* aimedAt = target.Get();
            bool mayHear = now - static_cast<float>(PlayerDropTime()) > kDropQuietTime &&
                           d < listenRange &&
                           (!aimedAt || aimedAt == player || aimedAt == leanPoint);
            const PlayerWeaponSet* set = weaponSetComponent.Get();
            Weapon* weapon = set ? set->CurrentWeapon() : nullptr;
            if (mayHear && weapon) {
                currentWeaponComponent = weapon;
                if (now - static_cast<float>(weapon->shootStartTime) < kShotAudibility &&
                    !weapon->isSilent) {
                    if (aimedAt && aimedAt == leanPoint) {
                        targetEyeHeight = 0;
                        pursueTarget = true;
                    } else {
                        TargetPlayer();
                    }
                    timeout = now + kSearchWindow;
                    heardPlayer = true;
                    return;
                }
            }
        }
        if (huntPlayer) TargetPlayer();
        if (d < attackRangeAmt) {
            const float lean = std::abs(walker->leanAmt);
            bool recentlyHit = now < attackedTime + kHitMemory;
            if (d > kCloseRange && lean > kLeanThreshold && TargetIsPlayer() &&
                (recentlyHit || heardPlayer) && leanPoint) {
                targetEyeHeight = 0;
                target = leanPoint;
            }
            if ((d < kCloseRange || lean < kLeanThreshold) && TargetIsLeanPoint()) TargetPlayer();
        }
    }

    const bool towardsPlayer = TargetIsPlayer();
    const bool towardsLean = TargetIsLeanPoint();
    if (!towardsPlayer && !towardsLean && !TargetIsLiveNPC()) {
        targetVisible = false;
        return;
    }
    GameObject* seen = target.Get();
    const Transform& aimed = seen->transform();
    const Vec3 eye = EyePosition();
    targetPos = aimed.position() + aimed.up() * targetEyeHeight;
    targetDistance = glm::distance(eye, targetPos);
    targetDirection = math::Normalized(targetPos - eye);
    if (targetDistance > attackRangeAmt) {
        sightBlocked = true;
        targetVisible = false;
        return;
    }

    const NavMeshAgent* navAgent = agent.Get();
    const float radius = navAgent ? navAgent->radius : 0.5f;
    PhysicsWorld& physics = world().physics();
    if (towardsPlayer) {
        physics.SphereCastAll(eye, kPlayerSphereFactor * radius, targetDirection, targetDistance,
                              searchMask, hits);
    } else if (towardsLean) {
        physics.SphereCastAll(eye, kLeanSphereFactor * radius, targetDirection, targetDistance,
                              searchMask, hits);
    } else {
        physics.RaycastAll(eye, targetDirection, targetDistance, searchMask, hits);
    }
    // nearest first: a wall in front of the target hides it, whatever order the cast reports
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    sightBlocked = false;

    const bool sprinting = walker && walker->isSprinting;
    if (!huntPlayer && now > timeout && now > attackedTime + kHitMemory &&
        (towardsPlayer || towardsLean) && !heardPlayer && !sprinting) {
        if (glm::dot(targetDirection, transform().forward()) < kBehindDot) {
            sightBlocked = true;
            playerIsBehind = true;
            targetVisible = false;
            return;
        }
    }

    playerIsBehind = false;
    // the lean point hangs under the player: his body beside it on the line is still him
    const GameObject& targetRoot = towardsLean && player ? *player : *seen;
    if (!SightLineBlocked(targetRoot)) {
        pursueTarget = towardsLean;
        targetVisible = true;
        return;
    }

    sightBlocked = true;
    const AI* other = TargetAIComponent.Get();
    if (other && !huntPlayer && other->attackTime > now &&
        glm::distance(transform().position(), other->transform().position()) < listenRange) {
        timeout = now + kSearchWindow;
        heardTarget = true;
    }
    targetVisible = false;
}

bool AI::SightLineBlocked(const GameObject& targetRoot) {
    const PlayerWalker* walker = playerWalker.Get();
    const Collider* playerBody = walker ? walker->bodyCapsule.Get() : nullptr;
    const Collider* leanCollider = PlayerLeanCollider();
    const bool playerInTheWay = factionNum == faction::kPlayerSide && !playerAttacked;
    const GameObject* self = &gameObject();
    for (const RaycastHit& hit : hits) {
        const GameObject* struck = hit.object.Get();
        const bool onTarget = InHierarchyOf(struck, &targetRoot);
        if (!onTarget && !InHierarchyOf(struck, self)) return true;
        const Collider* collider = hit.collider.Get();
        if (playerInTheWay && collider && (collider == playerBody || collider == leanCollider))
            return true;
        if (onTarget) {
            attackHit = hit;
            return false;
        }
    }
    return false;
}

void AI::SearchTarget() {
    if (!attackFinished) return;
    if (TargetIsPlayer() || TargetIsLeanPoint() || TargetIsLiveNPC()) {
        if (huntPlayer) return;
        TravelToPoint(target->transform().position(), runSpeed);
        return;
    }
    timeout = 0;
    damaged = false;
}

}  // namespace fps
