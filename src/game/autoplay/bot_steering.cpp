/*
 * Stateless angle arithmetic for aiming and walking: directions become view angles, and a wish to
 * look or walk somewhere becomes axis values.
 */
#include "game/autoplay/bot_steering.h"

#include <cmath>

namespace fps {

ViewAngles AnglesOf(Vec3 direction) {
    float flat = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    if (flat == 0 && direction.y == 0) return {};
    return {glm::degrees(std::atan2(direction.x, direction.z)),
            glm::degrees(std::atan2(direction.y, flat))};
}

Vec3 DirectionOfYaw(float yawDegrees) {
    const float yaw = glm::radians(yawDegrees);
    return {std::sin(yaw), 0, std::cos(yaw)};
}

ViewAngles TurnStep(ViewAngles current, ViewAngles wanted, float maxStep) {
    // From yaw 170 to -170 the short way is 20, not -340, so maxStep 5 gives 5. Pitch does not
    // wrap, so plain subtraction does.
    float yaw = math::DeltaAngle(current.yaw, wanted.yaw);
    float pitch = wanted.pitch - current.pitch;
    return {math::Clamp(yaw, -maxStep, maxStep), math::Clamp(pitch, -maxStep, maxStep)};
}

MoveAxes MoveAlong(float viewYaw, Vec3 direction) {
    Vec3 flat(direction.x, 0, direction.z);
    float length = math::Magnitude(flat);
    if (length < 1e-5f) return {};
    flat /= length;
    float yaw = glm::radians(viewYaw);
    Vec3 forward(std::sin(yaw), 0, std::cos(yaw));
    // Forward turned a quarter right: at viewYaw 90 a walk along +z gives strafe -1, forward 0.
    Vec3 right(std::cos(yaw), 0, -std::sin(yaw));
    return {glm::dot(flat, right), glm::dot(flat, forward)};
}

}  // namespace fps
