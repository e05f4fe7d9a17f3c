#pragma once

#include "platform/core/component.h"
#include "platform/core/found_components.h"
#include "platform/core/math.h"
#include "platform/reflect/type_info.h"

namespace fps {

class GunSway;
class InputMapper;
class PlayerVitals;
class PlayerWalker;

/// Raises the weapon to the sights while the aim control is held, and holds the weapon in front
/// of the camera in first person: at the hip or sights position, shifted by the sway of turning
/// (`sideOffset`, `raiseOffset`), the gun sway of walking and the landing drop (`jumpAmt`, which
/// the camera rig writes). It also carries the camera's roll settings, which the rig reads.
class AimDownSights final : public Component {
public:
    // camera roll settings (the rig reads them)
    float sprintStrafeRoll = 2.5f;     ///< degrees of roll per unit of sideways input, sprinting
    float walkStrafeRoll = 1.5f;       ///< the same, walking
    float lookRoll = 1;                ///< roll per metre of sideways weapon offset, / 100 degrees
    float bulletTimeLookRoll = 0.02f;  ///< the same in slow motion, per unit of time-scale drop
    float swimLookRoll = 0.5f;         ///< the same under water
    float rollReturnSpeed = 4;         ///< per second, the camera's spring back to level
    float swimRollReturnSpeed = 2;     ///< per second, under water

    // weapon placement, in the camera's space, metres
    Vec3 hipPosition{0.2f, -0.25f, 0.45f};
    Vec3 aimPosition{0.0f, -0.13f, 0.3f};
    Vec3 thirdPersonPosition{0.25f, 1.3f, 0.3f};  ///< on the player, in third person
    float aimSpeed = 6;                           ///< full raises per second
    float swayAmount = 0.002f;                    ///< metres of offset per unit of look input
    float swayLimit = 0.05f;                      ///< metres, the largest offset
    float swaySmoothing = 8;                      ///< per second

    // state
    bool isAiming = false;
    float aimFraction = 0;  ///< 0 at the hip, 1 at the sights
    float sideOffset = 0;   ///< sideways weapon offset, metres
    float raiseOffset = 0;  ///< vertical weapon offset, metres
    float jumpAmt = 0;      ///< the landing drop, metres (negative lowers the weapon)

    static void Describe(Builder<AimDownSights>& type);

    void Update() override;
    void LateUpdate() override;

private:
    // the player's parts, read every frame
    KeptComponent<InputMapper> input_;
    KeptComponent<PlayerWalker> walker_;
    KeptComponent<PlayerVitals> vitals_;
    KeptComponent<GunSway> sway_;
};

}  // namespace fps
