/*
 * Watches for the player inside a collider and then runs one routine that leads an NPC to a goal.
 * Update polls PlayerInside until Fire sets `triggered`; Fire starts Lead and wakes the next
 * trigger in the same call, without waiting for the NPC. Lead then looks at the NPC at intervals
 * until it arrives, is given another post or is gone. The NPC is reached only through its
 * OrderableNPC interface.
 */
#include "platform/kit/move_trigger.h"

#include <algorithm>
#include <cmath>

#include "platform/core/scope_guard.h"
#include "platform/core/world.h"
#include "platform/kit/camera_rig.h"
#include "platform/kit/npc_orders.h"
#include "platform/kit/player_walker.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace fps {

namespace {

// a post this close to the goal is still the trigger's order
constexpr float kSamePost = 0.01f;

/// Whether `point` lies in the collider's volume: boxes and spheres by their shape, other
/// shapes through the physics world.
bool Contains(const Collider& volume, Vec3 point, World& world) {
    const ColliderShape shape = volume.Shape();
    const Transform& pose = volume.transform();
    if (shape.kind == ColliderShape::Kind::Box) {
        // The inverse transform undoes the scale as well, so the point is compared with the
        // unscaled half size: at scale 2, a point 3 units out along x becomes 1.5 and lies inside
        // a box of size 4.
        const Vec3 local = pose.InverseTransformPoint(point) - shape.center;
        return std::abs(local.x) <= shape.size.x / 2 && std::abs(local.y) <= shape.size.y / 2 &&
               std::abs(local.z) <= shape.size.z / 2;
    }
    if (shape.kind == ColliderShape::Kind::Sphere) {
        // The largest axis sets the radius: radius 1 at scale (1, -3, 2) gives 3, and abs keeps a
        // mirrored object from giving a negative one.
        const Vec3 scale = glm::abs(pose.lossyScale());
        const float radius = shape.radius * std::max({scale.x, scale.y, scale.z});
        return glm::distance(point, volume.WorldCenter()) <= radius;
    }
    for (const Ref<Collider>& inside : world.physics().OverlapSphere(
             point, 0.01f, LayerMask::Of(volume.gameObject().layer()), TriggerHits::Collide)) {
        // Other colliders on the same layer may overlap the point too; only this volume counts.
        if (inside.Get() == &volume) return true;
    }
    return false;
}

OrderableNPC* TakesOrders(const GameObject* npc) {
    return npc ? npc->GetComponent<OrderableNPC>() : nullptr;
}

}  // namespace

void MoveTrigger::Describe(Builder<MoveTrigger>& type) {
    type.Field("npcToMove", &MoveTrigger::npcToMove)
        .Field("movePosition", &MoveTrigger::movePosition)
        .Field("runToGoal", &MoveTrigger::runToGoal)
        .Field("lookAt", &MoveTrigger::lookAt)
        .Field("nextTrigger", &MoveTrigger::nextTrigger)
        .Field("triggered", &MoveTrigger::triggered)
        .Operation("Fire", &MoveTrigger::Fire);
}

void MoveTrigger::Start() {
    volume_ = gameObject().GetComponent<Collider>();
    ReportMissing(
        {{"a trigger collider on its object", bool(volume_)},
         {"npcToMove (an NPC that takes orders)", TakesOrders(npcToMove.Get()) != nullptr}});
}

void MoveTrigger::Update() {
    if (!triggered && PlayerInside()) Fire();
}

bool MoveTrigger::PlayerInside() const {
    const Collider* volume = volume_.Get();
    const CameraRig* rig = CameraRig::Main(world());
    const GameObject* player = rig ? rig->playerObj.Get() : nullptr;
    if (!volume || !player || !player->activeInHierarchy()) return false;
    const PlayerWalker* walker = walker_.On(*player);
    const Collider* body = walker ? walker->bodyCapsule.Get() : nullptr;
    // The capsule's centre decides, not its edge, so the body must be about halfway in; without a
    // capsule the object's position stands in.
    return Contains(*volume, body ? body->WorldCenter() : player->transform().position(), world());
}

void MoveTrigger::Fire() {
    if (triggered || !isActiveAndEnabled()) return;
    triggered = true;
    const GameObject* goal = movePosition.Get();
    // The goal is read once here, so moving `movePosition` later does not redirect the NPC.
    StartRoutine(Lead(npcToMove, goal ? goal->transform().position() : transform().position()));
    if (GameObject* next = nextTrigger.Get()) next->SetActive(true);
}

Routine MoveTrigger::Lead(Ref<GameObject> led, Vec3 goal) {
    OrderableNPC* npc = TakesOrders(led.Get());
    if (!npc) co_return;
    npc->SetFollowed(true);
    // the mark clears however the lead ends: arrival, another order, this trigger switched off
    ScopeGuard release([led] {
        if (OrderableNPC* still = TakesOrders(led.Get())) still->SetFollowed(false);
    });
    // the trigger's order replaces following: a following NPC keeps after the player and
    // would never walk to the post, while the lead waited for it there
    npc->StopFollowing();
    // This must come before the loop, which compares the NPC's post with the goal: an older post
    // would look like another order and end the lead.
    npc->GoToPosition(goal, runToGoal);
    for (;;) {
        co_await WaitSeconds{kArrivalCheck};
        // The NPC can be destroyed during the wait, so it is looked up again instead of keeping
        // the old pointer.
        npc = TakesOrders(led.Get());
        if (!npc || glm::distance(npc->Post(), goal) > kSamePost) co_return;
        if (glm::distance(led->transform().position(), goal) < npc->ArrivalDistance()) break;
    }
    const GameObject* face = lookAt.Get();
    if (!face) {
        const CameraRig* rig = CameraRig::Main(world());
        face = rig ? rig->playerObj.Get() : nullptr;
    }
    // The turn aims at where the target stands now and does not track it afterwards; the followed
    // mark clears as the routine ends, just after this call.
    if (face) npc->TurnTowards(face->transform().position(), kTurnSpeed, kTurnSeconds);
}

}  // namespace fps
