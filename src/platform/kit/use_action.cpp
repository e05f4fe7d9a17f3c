/*
 * Turns a press of the use button into one ray from the view and acts on the first thing it meets.
 * An orderable NPC takes precedence over the surface test, so a press on one never becomes a move
 * order. The mapper and the move order are looked up on demand and kept.
 */
#include "platform/kit/use_action.h"

#include "platform/core/world.h"
#include "platform/kit/camera_rig.h"
#include "platform/kit/input_mapper.h"
#include "platform/kit/npc_orders.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/raycast_hit.h"

namespace fps {

void UseAction::Describe(Builder<UseAction>& type) {
    type.Field("reach", &UseAction::reach, Limit::Above(0))
        .Field("inputMapper", &UseAction::inputMapper)
        .Field("moveOrder", &UseAction::moveOrder)
        .Field("lastUsed", &UseAction::lastUsed)
        .Operation("Use", &UseAction::Use);
}

void UseAction::Update() {
    if (!inputMapper) inputMapper = gameObject().GetComponent<InputMapper>();
    InputMapper* input = inputMapper.Get();
    if (!input) return;
    input->Sample();
    if (input->usePress) Use();
}

void UseAction::Use() {
    // the view decides what is used, as it decides what a shot strikes
    const CameraRig* rig = CameraRig::Main(world());
    const Transform& view = rig ? rig->transform() : transform();
    RaycastHit hit;
    // Cleared before the cast, so a miss does not leave the previous target behind.
    lastUsed = nullptr;
    if (!world().physics().Raycast(view.position(), view.forward(), reach, kUseMask, &hit)) return;
    GameObject* struck = hit.object.Get();
    if (!struck) return;
    lastUsed = struck;
    // Searched upwards, because the struck collider may sit on a child of the NPC.
    if (auto* npc = struck->GetComponentInParent<OrderableNPC>()) {
        if (npc->AcceptsCommands()) npc->CommandNPC();
        return;
    }
    if (!LayerMask::LevelGeometry().Contains(struck->layer())) return;
    if (FriendMoveOrder* order = FindMoveOrder()) order->MoveOrder(hit.point);
}

FriendMoveOrder* UseAction::FindMoveOrder() {
    // The reference is held as a Component, so it is cast both ways. One that is empty or of
    // another type is replaced by what the scene search finds.
    if (auto* known = dynamic_cast<FriendMoveOrder*>(moveOrder.Get())) return known;
    FriendMoveOrder* found = world().FindObjectOfType<FriendMoveOrder>();
    moveOrder = dynamic_cast<Component*>(found);
    return found;
}

}  // namespace fps
