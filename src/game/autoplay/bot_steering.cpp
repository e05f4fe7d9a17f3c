#include "game/autoplay/bot_steering.h"

#include <cmath>

namespace fps {

namespace {
constexpr float kDegrees = 57.29577951308232f;
}

ViewAngles AnglesOf(Vec3 direction) {
    float flat = std::sqrt(direction.x * direction.x + direction.z * direction.z);
    if (flat == 0 && direction.y == 0) return {};
    return {std::atan2(direction.x, direction.z) * kDegrees,
            std::atan2(direction.y, flat) * kDegrees};
}

ViewAngles TurnStep(ViewAngles current, ViewAngles wanted, float maxStep) {
    float yaw = math::DeltaAngle(current.yaw, wanted.yaw);
    float pitch = wanted.pitch - current.pitch;
    return {math::Clamp(yaw, -maxStep, maxStep), math::Clamp(pitch, -maxStep, maxStep)};
}

MoveAxes MoveAlong(float viewYaw, Vec3 direction) {
    Vec3 flat(direction.x, 0, direction.z);
    float length = math::Magnitude(flat);
    if (length < 1e-5f) return {};
    flat /= length;
    float yaw = viewYaw / kDegrees;
    Vec3 forward(std::sin(yaw), 0, std::cos(yaw));
    Vec3 right(std::cos(yaw), 0, -std::sin(yaw));
    return {glm::dot(flat, right), glm::dot(flat, forward)};
}

}  // namespace fps
