#pragma once

#include "platform/core/component.h"
#include "platform/core/found_components.h"
#include "platform/reflect/type_info.h"

namespace fps {

class CameraRig;
class PlayerWalker;

/// The two halves of the walking head bob. Both sit on the player, run on the distance the
/// walker has walked (one step every `stepLength` metres), fade in and out as walking starts and
/// stops, and write their offsets on the camera rig each frame.
struct BobPhase {
    float weight = 0;  ///< 0 standing, 1 walking

    /// Steps taken so far, in radians: one full turn a step. Fades `weight` in or out at
    /// `fadeSpeed` per second as the walker walks or stands.
    float Advance(const PlayerWalker& walker, float stepLength, float fadeSpeed, float dt);
};

/// Sways the camera sideways once every two steps: writes the rig's `dampOriginX`.
class HorizontalBob final : public Component {
public:
    float sideAmount = 0.035f;  ///< metres at the widest sway
    float stepLength = 0.8f;    ///< metres a step, > 0
    float fadeSpeed = 4;        ///< per second

    static void Describe(Builder<HorizontalBob>& type);
    void Update() override;

private:
    BobPhase bob_;
    KeptComponent<PlayerWalker> walker_;  // its own object's, read every frame
};

/// Dips the camera once a step and nods and rolls it slightly: writes the rig's `dampOriginY`
/// (the eye height with the dip) and `bobAngles`. The rig applies the bob angles in full every
/// frame against its spring back to level, so they are small.
class VerticalBob final : public Component {
public:
    float dipAmount = 0.05f;    ///< metres at the deepest dip
    float pitchAmount = 0.06f;  ///< degrees a frame
    float yawAmount = 0.03f;    ///< degrees a frame
    float rollAmount = 0.04f;   ///< degrees a frame
    float stepLength = 0.8f;    ///< metres a step, > 0
    float fadeSpeed = 4;        ///< per second

    static void Describe(Builder<VerticalBob>& type);
    void Update() override;

private:
    BobPhase bob_;
    KeptComponent<PlayerWalker> walker_;  // its own object's, read every frame
};

}  // namespace fps
