/*
 * Turns distance walked into camera bob: both components find the main rig and their own object's
 * walker, take a phase from BobPhase::Advance, and write waves scaled by its weight to the rig.
 * Because the phase follows distance and not time, the wave halts where the player stops and the
 * weight then fades it out. The two write different rig fields, so their order does not matter.
 */
#include "platform/kit/bobs.h"

#include <cmath>

#include "platform/core/world.h"
#include "platform/kit/camera_rig.h"
#include "platform/kit/player_walker.h"

namespace fps {

namespace {
constexpr float kTwoPi = 6.28318530718f;

struct BobTarget {
    CameraRig* rig;
    const PlayerWalker* walker;
};

BobTarget FindTarget(const Component& bob, KeptComponent<PlayerWalker>& walker) {
    CameraRig* rig = CameraRig::Main(bob.world());
    return {rig, walker.On(bob.gameObject())};
}
}  // namespace

// Only the weight is kept between calls; the phase is worked out afresh. With stepLength 0.8, a
// stepDistance of 2 m is 2.5 steps, about 15.7 radians. A step length of zero or less gives phase
// 0 and avoids the division.
float BobPhase::Advance(const PlayerWalker& walker, float stepLength, float fadeSpeed, float dt) {
    weight = math::MoveTowards(weight, walker.isMoving ? 1.0f : 0.0f, fadeSpeed * dt);
    return stepLength > 0 ? walker.stepDistance / stepLength * kTwoPi : 0.0f;
}

void HorizontalBob::Describe(Builder<HorizontalBob>& type) {
    type.Field("sideAmount", &HorizontalBob::sideAmount)
        .Field("stepLength", &HorizontalBob::stepLength, Limit::Above(0))
        .Field("fadeSpeed", &HorizontalBob::fadeSpeed);
}

void HorizontalBob::Update() {
    auto [rig, walker] = FindTarget(*this, walker_);
    if (!rig || !walker) return;
    float phase = bob_.Advance(*walker, stepLength, fadeSpeed, world().time().deltaTime);
    // Halving the phase spreads one left and right swing over two steps: widest at half a step,
    // back to centre after one.
    rig->dampOriginX = std::sin(phase * 0.5f) * sideAmount * bob_.weight;
}

void VerticalBob::Describe(Builder<VerticalBob>& type) {
    type.Field("dipAmount", &VerticalBob::dipAmount)
        .Field("pitchAmount", &VerticalBob::pitchAmount)
        .Field("yawAmount", &VerticalBob::yawAmount)
        .Field("rollAmount", &VerticalBob::rollAmount)
        .Field("stepLength", &VerticalBob::stepLength, Limit::Above(0))
        .Field("fadeSpeed", &VerticalBob::fadeSpeed);
}

void VerticalBob::Update() {
    auto [rig, walker] = FindTarget(*this, walker_);
    if (!rig || !walker) return;
    float phase = bob_.Advance(*walker, stepLength, fadeSpeed, world().time().deltaTime);
    float dip = (std::cos(phase) - 1) * 0.5f;  // 0 at rest, -1 at the bottom of a step
    // Only the dip fades, so a standing player's camera stays at full eye height.
    rig->dampOriginY = walker->eyeHeight + dip * dipAmount * bob_.weight;
    // Pitch completes a cycle each step, while yaw and roll take two, in time with the sideways
    // sway.
    rig->bobAngles = Vec3(std::sin(phase) * pitchAmount, std::sin(phase * 0.5f) * yawAmount,
                          std::sin(phase * 0.5f) * rollAmount) *
                     bob_.weight;
}

}  // namespace fps
