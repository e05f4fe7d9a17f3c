#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// Moves the player at once to a new place (a teleport, a level's start, a move trigger) and
/// tells the camera rig, so the camera jumps with the player instead of sweeping across.
class PlayerMover final : public Component {
public:
    static void Describe(Builder<PlayerMover>& type);

    /// Places the player object at `position` (world), stops its walk, and hands the rig the
    /// time of the move and the new position.
    void MovePlayer(Vec3 position);
    /// The same, to another object's position and facing.
    void MovePlayerTo(Ref<GameObject> target);
};

}  // namespace fps
