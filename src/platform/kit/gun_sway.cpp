/*
 * Derives the weapon's walking swing from the distance walked and leaves it in localSide and
 * localRaise for the aim-down-sights component to add; it moves nothing itself. The walker is
 * reached through the main rig's player, and if any link is missing the offsets stay as they were.
 */
#include "platform/kit/gun_sway.h"

#include <cmath>

#include "platform/core/world.h"
#include "platform/kit/camera_rig.h"
#include "platform/kit/player_walker.h"

namespace fps {

namespace {
// one swing to each side every this many metres walked
constexpr float kMetresPerSwing = 1.6f;
constexpr float kTwoPi = 6.28318530718f;
}  // namespace

void GunSway::Describe(Builder<GunSway>& type) {
    type.Field("sideAmount", &GunSway::sideAmount)
        .Field("raiseAmount", &GunSway::raiseAmount)
        .Field("settleSpeed", &GunSway::settleSpeed)
        .Field("localSide", &GunSway::localSide)
        .Field("localRaise", &GunSway::localRaise);
}

void GunSway::Update() {
    const float dt = world().time().deltaTime;
    if (dt <= 0) return;
    const CameraRig* rig = CameraRig::Main(world());
    const GameObject* player = rig ? rig->playerObj.Get() : nullptr;
    const PlayerWalker* walker = player ? walker_.On(*player) : nullptr;
    if (!walker) return;
    weight_ = math::MoveTowards(weight_, walker->isMoving ? 1.0f : 0.0f, settleSpeed * dt);
    float phase = walker->stepDistance / kMetresPerSwing * kTwoPi;
    localSide = std::sin(phase) * sideAmount * weight_;
    // The absolute cosine peaks twice per side swing, which draws the figure of eight: at 0 m the
    // weapon is centred and lowest, at 0.4 m fully to one side and at rest height.
    localRaise = -std::abs(std::cos(phase)) * raiseAmount * weight_;
}

}  // namespace fps
