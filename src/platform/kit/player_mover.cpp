/*
 * Teleports the player by setting its position, then brings the walker and the main camera rig
 * into line with it. MovePlayerTo builds on MovePlayer and adds the facing.
 */
#include "platform/kit/player_mover.h"

#include "platform/core/world.h"
#include "platform/kit/camera_rig.h"
#include "platform/kit/mouse_look.h"
#include "platform/kit/player_walker.h"
#include "platform/log/log.h"

namespace fps {

void PlayerMover::Describe(Builder<PlayerMover>& type) {
    type.Operation("MovePlayer", &PlayerMover::MovePlayer)
        .Operation("MovePlayerTo", &PlayerMover::MovePlayerTo);
}

void PlayerMover::MovePlayer(Vec3 position) {
    transform().SetPosition(position);
    if (PlayerWalker* walker = gameObject().GetComponent<PlayerWalker>()) walker->Halt();
    if (CameraRig* rig = CameraRig::Main(world())) {
        // All three rig positions get the same point, so none still holds the old place to ease
        // from.
        rig->movingTime = static_cast<float>(world().time().time);
        rig->targetPos = position;
        rig->tempLerpPos = position;
        rig->camPos = position;
    }
}

void PlayerMover::MovePlayerTo(Ref<GameObject> target) {
    GameObject* place = target.Get();
    if (!place) {
        Log::Error("PlayerMover on '{}': no place to move to", gameObject().Path());
        return;
    }
    MovePlayer(place->transform().position());
    const PlayerWalker* walker = gameObject().GetComponent<PlayerWalker>();
    // The yaw goes to the mouse look, which rebuilds its rotation from its angles; the pitch stays
    // as it was.
    if (MouseLook* look = walker ? walker->mouseLook.Get() : nullptr)
        look->horizontalAngle = place->transform().eulerAngles().y;
}

}  // namespace fps
