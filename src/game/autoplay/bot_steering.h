#pragma once

#include "platform/core/math.h"

namespace fps {

/// A view direction as the look axes turn it: yaw in degrees about y (0 looks along +z,
/// positive turns right), pitch in degrees (positive looks up).
struct ViewAngles {
    float yaw = 0;
    float pitch = 0;
};

/// The angles of a direction; a zero direction gives 0, 0.
ViewAngles AnglesOf(Vec3 direction);
/// The level unit direction of a yaw in degrees.
Vec3 DirectionOfYaw(float yawDegrees);

/// The turn of one frame from `current` towards `wanted`, at most `maxStep` degrees on each
/// axis, the yaw the short way round. Degrees, to be divided by the look sensitivity.
ViewAngles TurnStep(ViewAngles current, ViewAngles wanted, float maxStep);

/// The move axes (strafe right, forward), each in [-1, 1], that walk along the horizontal part
/// of `direction` while the view's yaw is `viewYaw`. Zero for a vertical or zero direction.
struct MoveAxes {
    float strafe = 0;
    float forward = 0;
};
MoveAxes MoveAlong(float viewYaw, Vec3 direction);

}  // namespace fps
