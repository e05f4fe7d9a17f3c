#pragma once

#include "platform/window/scene_view.h"

namespace fps {

class World;

/// The kit's part of what the window's view marks: the main camera rig, the players (by their
/// vitals) and the NPCs (by their health; alive while they have hit points). Active ones only.
void FindSceneSubjects(const World& world, SceneSubjects& out);

}  // namespace fps
