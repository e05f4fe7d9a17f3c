#pragma once

#include "platform/window/scene_view.h"

namespace fps {

class World;

/// The kit's part of what the window shows: the main camera rig and whether it is behind the
/// player, the players (by their vitals), the NPCs (by their health; alive while they have hit
/// points) with their dead bodies, and the owned weapon in hand. Active ones only.
void FindSceneSubjects(const World& world, SceneSubjects& out);

}  // namespace fps
