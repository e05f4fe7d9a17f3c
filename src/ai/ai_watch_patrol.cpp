// Holding a post and patrolling a route: a pass every 0.3 s that perceives, hands over to the
// attack routine and waits for it, or asks the registry for the closest target, then moves.
#include "ai/ai.h"
#include "ai/npc_registry.h"
#include "platform/core/world.h"
#include "platform/kit/player_walker.h"
#include "platform/kit/waypoint_group.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace fps {

namespace {
constexpr float kRunOnAfterCatchingUp = 2;  // seconds a follower keeps running once close
// farther than this many arrival distances a follower runs to catch up
constexpr float kCatchUpDistances = 2;
// a hit NPC sees and searches this many times farther while it remembers the hit
constexpr float kHitRangeFactor = 6;
constexpr float kIdleFadeSeconds = 0.3f;  // the cross-fade into the legacy "idle" clip
}  // namespace

// Worked out afresh from attackRange on each call, so the factor never compounds: an attackRange
// of 20 gives 120 while the hit is remembered and 20 again afterwards.
void AI::UpdateRange() {
    range.attackRangeAmt = Now() < hurt.attackedTime + kHitMemory
                               ? kHitRangeFactor * range.attackRange
                               : range.attackRange;
}

// Called on every pass, but does its work once. While the player is missing or inactive, or has no
// body capsule, it returns with collisionState still false, so the next pass tries again.
void AI::IgnorePlayerCollisions() {
    if (parts.collisionState) return;
    GameObject* player = playerRefs.playerObj.Get();
    const PlayerWalker* walker = playerRefs.playerWalker.Get();
    const CapsuleCollider* body = walker ? walker->bodyCapsule.Get() : nullptr;
    if (!player || !player->activeInHierarchy() || !body) return;
    PhysicsWorld& physics = world().physics();
    for (const Ref<Collider>& collider : parts.colliders) {
        if (const Collider* own = collider.Get()) physics.IgnoreCollision(*own, *body);
    }
    parts.collisionState = true;
}

// The range is updated first because AskRegistryForATarget, which both routines call after this,
// searches with attackRangeAmt.
Sight AI::Perceive() {
    UpdateRange();
    IgnorePlayerCollisions();
    return CanSeeTarget();
}

// The registry writes its find into foe and returns nothing, so a new target is first tested by
// the next pass's Perceive.
void AI::AskRegistryForATarget() {
    if (NPCRegistry* registry = manager.registryComponent.Get())
        registry->FindClosestTarget(*this, transform().position(), range.attackRangeAmt,
                                    factionNum);
}

// Sight counts only together with a target, while either heard flag is enough by itself.
bool AI::Engaged(const Sight& sight) const {
    return (foe.target && sight.visible) || foe.heardPlayer || foe.heardTarget;
}

void AI::StandStill() {
    StopMoving();
    IdlePose();
}

void AI::IdlePose() {
    if (anim.useAnimator) {
        // Idle is held back until the attack has finished and attackTime has passed; Walk and Run
        // are cleared regardless.
        SetAnimatorBool("Idle", shot.attackFinished && Now() > shot.attackTime);
        SetAnimatorBool("Walk", false);
        SetAnimatorBool("Run", false);
    } else {
        CrossFade("idle", kIdleFadeSeconds);
    }
}

// Returns false both without a player and when already close enough, and the callers then stand
// still. With a pickNextDestDist of 3, the NPC runs beyond 6. Between 3 and 6 it walks once more
// than 2 s have passed since it last had to run, and until then keeps its current speed.
bool AI::FollowThePlayer() {
    GameObject* player = playerRefs.playerTransform.Get();
    if (!player) return false;
    Vec3 playerPosition = player->transform().position();
    float distance = glm::distance(transform().position(), playerPosition);
    if (!(distance > patrol.pickNextDestDist)) return false;
    // runs to catch up, walks once it has kept close for a while, else keeps its gait
    float speed = gait.speedAmt;
    if (distance > kCatchUpDistances * patrol.pickNextDestDist) {
        speed = gait.runSpeed;
        gait.lastRunTime = Now();
    } else if (Now() - gait.lastRunTime > kRunOnAfterCatchingUp) {
        speed = gait.walkSpeed;
    }
    TravelToPoint(playerPosition, speed);
    return true;
}

// The post comes first, unless the NPC is following without an ordered move. If both flags are set
// the order wins, and the NPC stands at the ordered point instead of following. An ordered move is
// run, a plain return to the post is walked.
void AI::MoveOnWatch() {
    if ((!orders.followPlayer || orders.orderedMove) &&
        glm::distance(transform().position(), orders.startPosition) > patrol.pickNextDestDist) {
        TravelToPoint(orders.startPosition, orders.orderedMove ? gait.runSpeed : gait.walkSpeed);
        return;
    }
    if (orders.followPlayer && !orders.orderedMove && FollowThePlayer()) return;
    StandStill();
}

// Each round is one pass. A hunter leaves the routine through SpawnNPC, so this loop does not go
// on steering it.
Routine AI::StandWatch() {
    for (;;) {
        if (huntPlayer) {
            SpawnNPC();
            co_return;
        }
        if (Engaged(Perceive())) {
            StartAttackTarget();
            // Waiting here keeps the watch from moving the NPC while the attack routine runs; the
            // pass then goes on to the movement check below.
            co_await WaitRoutine{attack_};
        } else {
            AskRegistryForATarget();
        }
        // Until attackTime has passed, the NPC gets neither a move nor an idle pose from this
        // pass.
        if (Now() > shot.attackTime) MoveOnWatch();
        co_await WaitSeconds{kPassSeconds};
    }
}

Routine AI::Patrol() {
    for (;;) {
        if (huntPlayer) {
            SpawnNPC();
            co_return;
        }
        // Both pointers are fetched again on every pass, since either object may disappear while
        // the routine sleeps.
        GameObject* waypoint = patrol.curWayPoint.Get();
        WaypointGroup* route = patrol.patrolRoute.Get();
        if (!waypoint || !route) {
            StartStandWatch();
            co_return;
        }
        // The goal is taken before the waypoint can advance, so the pass that arrives still heads
        // for the old point and the next pass takes up the new one.
        const Vec3 goal = waypoint->transform().position();
        const float distance = glm::distance(transform().position(), goal);
        const int index = route->IndexOf(waypoint);
        const bool arrived = distance < patrol.pickNextDestDist;
        // The patrol ends at a lone waypoint, or at the last one of a one-way route: with four
        // waypoints and patrolOnce, at index 3. That waypoint becomes the post, so StandWatch
        // holds the NPC there.
        if (arrived && (route->size() == 1 || (patrol.patrolOnce && index == route->size() - 1))) {
            gait.speedAmt = 0;
            orders.startPosition = goal;
            StartStandWatch();
            co_return;
        }
        if (arrived && !(patrol.patrolOnce && index == route->size() - 1)) {
            patrol.curWayPoint = PickNextWaypoint(waypoint, index);
            // A spawner sends its NPCs out with walkOnPatrol off, so they run until they first
            // reach a waypoint and walk from then on.
            if (spawned) patrol.walkOnPatrol = true;
        }
        if (Engaged(Perceive())) {
            StartAttackTarget();
            co_await WaitRoutine{attack_};
            co_await WaitSeconds{kPassSeconds};
            // Starts a new pass, so that the waypoint and route are read again after the fight
            // instead of moving on stale ones.
            continue;
        }
        AskRegistryForATarget();
        if (Now() > shot.attackTime) {
            // An ordered move takes the NPC off its route for good: it runs to startPosition, then
            // StandWatch takes over with that point as its post.
            if (orders.orderedMove && !orders.followPlayer) {
                if (glm::distance(transform().position(), orders.startPosition) >
                    patrol.pickNextDestDist) {
                    TravelToPoint(orders.startPosition, gait.runSpeed);
                } else {
                    StandStill();
                    StartStandWatch();
                    co_return;
                }
            } else if (orders.followPlayer && !orders.orderedMove) {
                if (!FollowThePlayer()) StandStill();
            } else {
                TravelToPoint(goal, patrol.walkOnPatrol ? gait.walkSpeed : gait.runSpeed);
            }
        }
        co_await WaitSeconds{kPassSeconds};
    }
}

// Walks the route back and forth. With three waypoints the indices go 0, 1, 2, 1, 0, 1, and
// countBackwards flips at each end. It needs a neighbour to turn back to, so Patrol ends a
// single-waypoint route before calling this.
GameObject* AI::PickNextWaypoint(GameObject* currentWaypoint, int curWaypointNumber) {
    (void)currentWaypoint;  // the choice depends on the index alone
    WaypointGroup* route = patrol.patrolRoute.Get();
    if (!route) return nullptr;
    const int n = curWaypointNumber;
    if (patrol.countBackwards) {
        if (n > 0) return route->At(n - 1);
        patrol.countBackwards = false;
        return route->At(1);
    }
    if (n < route->size() - 1) return route->At(n + 1);
    patrol.countBackwards = true;
    return route->At(n - 1);
}

// Only records the order; the running watch or patrol acts on it in a later pass. With runToPos
// false it moves the post without an ordered run.
void AI::GoToPosition(Vec3 position, bool runToPos) {
    orders.startPosition = position;
    orders.orderedMove = runToPos;
    turn.cancelRotate = true;
}

// Keeps a watch that is already running, so two loops never steer the NPC at once. Patrol returns
// right after calling this for the same reason.
void AI::StartStandWatch() {
    if (!IsRoutineRunning(watch_)) watch_ = StartRoutine(StandWatch());
}

void AI::StartPatrol() {
    if (!IsRoutineRunning(patrol_)) patrol_ = StartRoutine(Patrol());
}

}  // namespace fps
