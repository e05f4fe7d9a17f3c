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

// Seconds that must pass after PlayerDropTime before gunfire can be heard. The test is strict, so
// at exactly 2.5 s the NPC is still deaf to it.
constexpr float kDropQuietTime = 2.5f;
// A shot stays audible for this many seconds after shootStartTime: one fired 1.9 s ago is heard,
// one fired 2 s ago is not.
constexpr float kShotAudibility = 2;
constexpr float kLeanThreshold = 0.1f;
constexpr float kCloseRange = 2;
// Share of the agent's radius used for the sphere cast at the player. A radius of 0.5 gives a
// sphere of 0.175 here and 0.05 for the lean point, so a partly exposed lean point passes narrower
// gaps.
constexpr float kPlayerSphereFactor = 0.35f;
constexpr float kLeanSphereFactor = 0.1f;
// Cosine of the angle between the NPC's forward and the target's direction. Straight behind is -1
// and level with the shoulder is 0, so -0.45 starts the rear zone about 117 degrees away from
// forward.
constexpr float kBehindDot = -0.45f;
constexpr float kPlayerAimShare = 0.25f;     // of the body capsule's height, from the feet
constexpr float kRadiusWithoutAgent = 0.5f;  // metres

// Climbs the parent chain, so root itself and anything nested under it match. A null object
// returns false, which makes a hit without an object count as an obstacle in SightLineBlocked.
bool InHierarchyOf(const GameObject* object, const GameObject* root) {
    for (; object; object = object->parent()) {
        if (object == root) return true;
    }
    return false;
}

}  // namespace

GameObject* AI::LeanPoint() const {
    const PlayerWalker* walker = playerRefs.playerWalker.Get();
    return walker ? walker->leanPoint.Get() : nullptr;
}

bool AI::TargetIsPlayer() const {
    GameObject* current = foe.target.Get();
    return current && current == playerRefs.playerTransform.Get();
}

// The null check on the target matters: LeanPoint() is null without a walker, and two nulls would
// otherwise compare as a match.
bool AI::TargetIsLeanPoint() const {
    GameObject* current = foe.target.Get();
    return current && current == LeanPoint();
}

bool AI::TargetIsLiveNPC() const {
    const AI* other = foe.TargetAIComponent.Get();
    return foe.target && other && other->isActiveAndEnabled();
}

// A capsule 2 high gives an aim point 0.5 above the player's position. Without a capsule the
// height is 0 and the aim falls on the position itself.
float AI::PlayerAimHeight() const {
    const PlayerWalker* walker = playerRefs.playerWalker.Get();
    const CapsuleCollider* body = walker ? walker->bodyCapsule.Get() : nullptr;
    return body ? kPlayerAimShare * body->height : 0;
}

double AI::PlayerDropTime() const {
    const PlayerWalker* walker = playerRefs.playerWalker.Get();
    return walker ? walker->dropTime : kLongAgo;
}

const Collider* AI::PlayerLeanCollider() const {
    const PlayerWalker* walker = playerRefs.playerWalker.Get();
    return walker ? walker->leanCollider.Get() : nullptr;
}

// Target and eye height change together, because LookForTarget adds the height to the target's
// position. TargetAIComponent is left alone, so OnHit clears it separately when it turns from an
// NPC to the player.
void AI::TargetPlayer() {
    foe.target = playerRefs.playerTransform;
    foe.targetEyeHeight = PlayerAimHeight();
}

// Not a plain query: each call runs the whole test and may change the target, the timeout and the
// hearing flags before the three results are copied out.
Sight AI::CanSeeTarget() {
    LookForTarget();
    return Sight{look.targetVisible, look.sightBlocked, look.playerIsBehind};
}

void AI::LookForTarget() {
    const float now = Now();
    // During the grace period after SpawnNPC nothing is evaluated and the look fields keep their
    // earlier values.
    if (now < spawnTime + kGraceSeconds) return;

    // a target that vanished (a dead or disabled NPC, a hidden object) is dropped
    AI* targetAI = foe.TargetAIComponent.Get();
    GameObject* current = foe.target.Get();
    if ((targetAI && !targetAI->enabled()) || (current && !current->activeInHierarchy())) {
        foe.target = nullptr;
        LogTargetMissing();
        foe.TargetAIComponent = nullptr;
        look.targetVisible = false;
        foe.heardTarget = false;
        return;
    }

    const PlayerWalker* walker = playerRefs.playerWalker.Get();
    const CapsuleCollider* body = walker ? walker->bodyCapsule.Get() : nullptr;
    GameObject* player = playerRefs.playerTransform.Get();
    GameObject* leanPoint = LeanPoint();
    // An NPC on the player's side ignores the player here until playerAttacked is set by OnHit. A
    // non-null body also proves that walker is non-null, which the leanAmt read below relies on.
    if ((factionNum != faction::kPlayerSide || hurt.playerAttacked) && body && player) {
        const Vec3 eye = EyePosition();
        const Vec3 playerAim = player->transform().position() + upVec * PlayerAimHeight();
        const float d = glm::distance(eye, playerAim);

        if (!foe.heardPlayer && !huntPlayer) {
            GameObject* aimedAt = foe.target.Get();
            // An NPC already aiming at another NPC does not hear the player. Only an idle one, or
            // one already after the player or his lean point, can.
            bool mayHear = now - static_cast<float>(PlayerDropTime()) > kDropQuietTime &&
                           d < range.listenRange &&
                           (!aimedAt || aimedAt == player || aimedAt == leanPoint);
            const PlayerWeaponSet* set = playerRefs.weaponSetComponent.Get();
            Weapon* weapon = set ? set->CurrentWeapon() : nullptr;
            if (mayHear && weapon) {
                playerRefs.currentWeaponComponent = weapon;
                if (now - static_cast<float>(weapon->shootStartTime) < kShotAudibility &&
                    !weapon->isSilent) {
                    // A lean point that is already the target is kept, with no height added since
                    // the point itself is the aim. Any other case goes to the player's body.
                    if (aimedAt && aimedAt == leanPoint) {
                        foe.targetEyeHeight = 0;
                        foe.pursueTarget = true;
                    } else {
                        TargetPlayer();
                    }
                    // Hearing ends this call before the sight test, so visibility keeps its last
                    // answer until the next call. The open timeout also holds off the
                    // behind-the-back test.
                    foe.timeout = now + kSearchWindow;
                    foe.heardPlayer = true;
                    return;
                }
            }
        }
        if (huntPlayer) TargetPlayer();
        if (d < range.attackRangeAmt) {
            const float lean = std::abs(walker->leanAmt);
            bool recentlyHit = now < hurt.attackedTime + kHitMemory;
            // The aim moves to the lean point only beyond 2 m, with a lean above 0.1 and an NPC
            // alerted by a recent hit or sound. At 1.5 m, or with a lean of 0.05, the next
            // condition moves it back to the body.
            if (d > kCloseRange && lean > kLeanThreshold && TargetIsPlayer() &&
                (recentlyHit || foe.heardPlayer) && leanPoint) {
                foe.targetEyeHeight = 0;
                foe.target = leanPoint;
            }
            if ((d < kCloseRange || lean < kLeanThreshold) && TargetIsLeanPoint()) TargetPlayer();
        }
    }

    // Read only now, because hearing, hunting and the lean switch above may all have replaced the
    // target.
    const bool towardsPlayer = TargetIsPlayer();
    const bool towardsLean = TargetIsLeanPoint();
    if (!towardsPlayer && !towardsLean && !TargetIsLiveNPC()) {
        look.targetVisible = false;
        return;
    }
    GameObject* seen = foe.target.Get();
    const Transform& aimed = seen->transform();
    const Vec3 eye = EyePosition();
    look.targetPos = aimed.position() + aimed.up() * foe.targetEyeHeight;
    look.targetDistance = glm::distance(eye, look.targetPos);
    look.targetDirection = math::Normalized(look.targetPos - eye);
    if (look.targetDistance > range.attackRangeAmt) {
        look.sightBlocked = true;
        look.targetVisible = false;
        return;
    }

    const NavMeshAgent* navAgent = parts.agent.Get();
    const float radius = navAgent ? navAgent->radius : kRadiusWithoutAgent;
    PhysicsWorld& physics = world().physics();
    if (towardsPlayer) {
        physics.SphereCastAll(eye, kPlayerSphereFactor * radius, look.targetDirection,
                              look.targetDistance, look.searchMask, look.hits);
    } else if (towardsLean) {
        physics.SphereCastAll(eye, kLeanSphereFactor * radius, look.targetDirection,
                              look.targetDistance, look.searchMask, look.hits);
    } else {
        physics.RaycastAll(eye, look.targetDirection, look.targetDistance, look.searchMask,
                           look.hits);
    }
    // nearest first: a wall in front of the target hides it, whatever order the cast reports
    std::sort(look.hits.begin(), look.hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    look.sightBlocked = false;

    const bool sprinting = walker && walker->isSprinting;
    // Being unnoticed from behind needs a calm NPC: no hunt, no open timeout, no recent hit, no
    // heard shot, and a player who is not sprinting. Any one of these lets the NPC see him behind
    // its back.
    if (!huntPlayer && now > foe.timeout && now > hurt.attackedTime + kHitMemory &&
        (towardsPlayer || towardsLean) && !foe.heardPlayer && !sprinting) {
        if (glm::dot(look.targetDirection, transform().forward()) < kBehindDot) {
            look.sightBlocked = true;
            look.playerIsBehind = true;
            look.targetVisible = false;
            return;
        }
    }

    look.playerIsBehind = false;
    // the lean point hangs under the player: his body beside it on the line is still him
    const GameObject& targetRoot = towardsLean && player ? *player : *seen;
    if (!SightLineBlocked(targetRoot)) {
        foe.pursueTarget = towardsLean;
        look.targetVisible = true;
        return;
    }

    look.sightBlocked = true;
    const AI* other = foe.TargetAIComponent.Get();
    // A hidden NPC target is still noticed if its attackTime lies in the future and the two bodies
    // are within listenRange. That reopens the search window without making it visible.
    if (other && !huntPlayer && other->shot.attackTime > now &&
        glm::distance(transform().position(), other->transform().position()) < range.listenRange) {
        foe.timeout = now + kSearchWindow;
        foe.heardTarget = true;
    }
    look.targetVisible = false;
}

// Relies on hits sorted by distance, as the first decisive one settles the answer. With its own
// collider at 0.1, a wall at 3 and the target at 5, the NPC skips itself and stops at the wall.
bool AI::SightLineBlocked(const GameObject& targetRoot) {
    const PlayerWalker* walker = playerRefs.playerWalker.Get();
    const Collider* playerBody = walker ? walker->bodyCapsule.Get() : nullptr;
    const Collider* leanCollider = PlayerLeanCollider();
    const bool playerInTheWay = factionNum == faction::kPlayerSide && !hurt.playerAttacked;
    const GameObject* self = &gameObject();
    for (const RaycastHit& hit : look.hits) {
        const GameObject* struck = hit.object.Get();
        const bool onTarget = InHierarchyOf(struck, &targetRoot);
        if (!onTarget && !InHierarchyOf(struck, self)) return true;
        const Collider* collider = hit.collider.Get();
        // Checked before onTarget, so an NPC on the player's side that he has not attacked gets a
        // blocked line even when he is the target.
        if (playerInTheWay && collider && (collider == playerBody || collider == leanCollider))
            return true;
        if (onTarget) {
            look.attackHit = hit;
            return false;
        }
    }
    // A cast that met nothing, or only the NPC's own colliders, counts as clear. attackHit then
    // keeps its earlier value.
    return false;
}

void AI::SearchTarget() {
    if (!shot.attackFinished) return;
    if (TargetIsPlayer() || TargetIsLeanPoint() || TargetIsLiveNPC()) {
        if (huntPlayer) return;
        TravelToPoint(foe.target->transform().position(), gait.runSpeed);
        return;
    }
    // With no usable target the alert ends: a zero timeout stops holding off the behind-the-back
    // test, and clearing damaged lets OnHit choose an attacker again.
    foe.timeout = 0;
    hurt.damaged = false;
}

}  // namespace fps
