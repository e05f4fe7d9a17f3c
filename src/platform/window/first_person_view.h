#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/window/scene_view.h"

namespace fps {

class World;

/// Where the window looks from: the main camera's pose and its vertical field of view.
struct ViewCamera {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    float verticalFov = 60;  ///< degrees
};

/// Where a world point falls in `area`; false when it lies behind the camera's near plane.
bool ProjectPoint(const ViewCamera& camera, const ViewRect& area, Vec3 point, float& x, float& y);

/// The level as the camera sees it, in lines: the outline of every enabled collider (walls and
/// floors grey, NPC bodies red, pickups green, triggers blue; the player's own body is left
/// out), cut at the near plane, and a crosshair where shots go.
void DrawFirstPersonView(const World& world, const ViewCamera& camera, const ViewRect& area,
                         std::vector<DrawCommand>& out);

}  // namespace fps
