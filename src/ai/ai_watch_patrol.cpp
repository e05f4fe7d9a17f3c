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
}

void AI::UpdateRange() {
    attackRangeAmt = Now() < attackedTime + kHitMemory ? 6 * attackRange : attackRange;
}

void AI::IgnorePlayerCollisions() {
    if (collisionState) return;
    GameObject* player = playerObj.Get();
    const PlayerWalker* walker = playerWalker.Get();
    const CapsuleCollider* body = walker ? walker->bodyCapsule.Get() : nullptr;
    if (!player || !player->activeInHierarchy() || !body) return;
    PhysicsWorld& physics = world().physics();
    for (const Ref<Collider>& collider : colliders) {
        if (const Collider* own = collider.Get()) physics.IgnoreCollision(*own, *body);
    }
    collisionState = true;
}

Sight AI::Perceive() {
    UpdateRange();
    IgnorePlayerCollisions();
    return CanSeeTarget();
}

void AI::AskRegistryForATarget() {
    if (NPCRegistry* registry = registryComponent.Get())
        registry->FindClosestTarget(*this, transform().position(), attackRangeAmt, factionNum);
}

bool AI::Engaged(const Sight& sight) const {
    return (target && sight.visible) || heardPlayer || heardTarget;
}

void AI::StandStill() {
    StopMoving();
    IdlePose();
}

void AI::IdlePose() {
    if (useAnimator) {
        SetAnimatorBool("Idle", attackFinished && Now() > attackTime);
        SetAnimatorBool("Walk", false);
        SetAnimatorBool("Run", false);
    } else {
        CrossFade("idle", 0.3f);
    }
}

bool AI::FollowThePlayer() {
    GameObject* player = playerTransform.Get();
    if (!player) return false;
    Vec3 playerPosition = player->transform().position();
    float distance = glm::distance(transform().position(), playerPosition);
    if (!(distance > pickNextDestDist)) return false;
    // runs to catch up, walks once it has kept close for a while, else keeps its gait
    float speed = speedAmt;
    if (distance > 2 * pickNextDestDist) {
        speed = runSpeed;
        lastRunTime = Now();
    } else if (Now() - lastRunTime > kRunOnAfterCatchingUp) {
        speed = walkSpeed;
    }
    TravelToPoint(playerPosition, speed);
    return true;
}

void AI::MoveOnWatch() {
    if ((!followPlayer || orderedMove) &&
        glm::distance(transform().position(), startPosition) > pickNextDestDist) {
        TravelToPoint(startPosition, orderedMove ? runSpeed : walkSpeed);
        return;
    }
    if (followPlayer && !orderedMove && FollowThePlayer()) return;
    StandStill();
}

Routine AI::StandWatch() {
    for (;;) {
        if (huntPlayer) {
            SpawnNPC();
            co_return;
        }
        if (Engaged(Perceive())) {
            StartAttackTarget();
            co_await WaitRoutine{attack_};
        } else {
            AskRegistryForATarget();
        }
        if (Now() > attackTime) MoveOnWatch();
        co_await WaitSeconds{kPassSeconds};
    }
}

Routine AI::Patrol() {
    for (;;) {
        if (huntPlayer) {
            SpawnNPC();
            co_return;
        }
        GameObject* waypoint = curWayPoint.Get();
        WaypointGroup* route = patrolRoute.Get();
        if (!waypoint || !route) {
            StartStandWatch();
            co_return;
        }
        const Vec3 goal = waypoint->transform().position();
        const float distance = glm::distance(transform().position(), goal);
        const int index = route->IndexOf(waypoint);
        const bool arrived = distance < pickNextDestDist;
        if (arrived && (route->size() == 1 || (patrolOnce && index == route->size() - 1))) {
            speedAmt = 0;
            startPosition = goal;
            StartStandWatch();
            co_return;
        }
        if (arrived && !(patrolOnce && index == route->size() - 1)) {
            curWayPoint = PickNextWaypoint(waypoint, index);
            if (spawned) walkOnPatrol = true;
        }
        if (Engaged(Perceive())) {
            StartAttackTarget();
            co_await WaitRoutine{attack_};
            co_await WaitSeconds{kPassSeconds};
            continue;
        }
        AskRegistryForATarget();
        if (Now() > attackTime) {
            if (orderedMove && !followPlayer) {
                if (glm::distance(transform().position(), startPosition) > pickNextDestDist) {
                    TravelToPoint(startPosition, runSpeed);
                } else {
                    StandStill();
                    StartStandWatch();
                    co_return;
                }
            } else if (followPlayer && !orderedMove) {
                if (!FollowThePlayer()) StandStill();
            } else {
                TravelToPoint(goal, walkOnPatrol ? walkSpeed : runSpeed);
            }
        }
        co_await WaitSeconds{kPassSeconds};
    }
}

GameObject* AI::PickNextWaypoint(GameObject* currentWaypoint, int curWaypointNumber) {
    (void)currentWaypoint;  // the choice depends on the index alone
    WaypointGroup* route = patrolRoute.Get();
    if (!route) return nullptr;
    const int n = curWaypointNumber;
    if (countBackwards) {
        if (n > 0) return route->At(n - 1);
        countBackwards = false;
        return route->At(1);
    }
    if (n < route->size() - 1) return route->At(n + 1);
    countBackwards = true;
    return route->At(n - 1);
}

void AI::GoToPosition(Vec3 position, bool runToPos) {
    startPosition = position;
    orderedMove = runToPos;
    cancelRotate = true;
}

void AI::StartStandWatch() {
    if (!IsRoutineRunning(watch_)) watch_ = StartRoutine(StandWatch());
}

void AI::StartPatrol() {
    if (!IsRoutineRunning(patrol_)) patrol_ = StartRoutine(Patrol());
}

}  // namespace fps
