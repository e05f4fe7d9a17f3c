#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/reflect/type_info.h"

namespace fps {

class InputMapper;

/// Turns the look pivot (the main camera's parent) with the look input. Angles in degrees:
/// `horizontalAngle` is the yaw, `verticalAngle` the pitch, positive looking up. In first person
/// it sets the pivot's rotation each frame; in third person (`isThirdPerson`, set by the camera
/// rig) it only keeps the angles, and the rig turns the pivot and the camera from them.
class MouseLook final : public Component {
public:
    float sensitivity = 3;          ///< degrees per unit of look input
    float minimumY = -85;           ///< lowest pitch, degrees
    float maximumY = 85;            ///< highest pitch, degrees
    float recoilRecoverySpeed = 6;  ///< per second: recoil eases back to 0 at this rate

    float horizontalAngle = 0;
    float verticalAngle = 0;
    float horizontalDelta = 0;  ///< turn of this frame, degrees
    float recoilX = 0;          ///< horizontal recoil, degrees
    float recoilY = 0;          ///< vertical recoil, degrees (positive kicks up)
    Quat xRotation{1, 0, 0, 0};
    Quat yRotation{1, 0, 0, 0};
    Quat baseRotation{1, 0, 0, 0};
    float lastMovedTime = 0;  ///< game time of the last look input
    bool isThirdPerson = false;
    bool isIdleRotate = false;  ///< third person: the camera orbits alone

    Ref<InputMapper> inputMapper;  ///< the player's; found at start when not set

    static void Describe(Builder<MouseLook>& type);

    void Start() override;
    void Update() override;

    /// A weapon's kick: the view jumps by these degrees and eases back.
    void Kick(float vertical, float horizontal);
    /// Turns the view to look at a point `height` metres above `target`'s position (scripts and
    /// tests aim this way); nothing happens for none or for a point at the pivot itself.
    void AimAt(Ref<GameObject> target, float height);
    /// The pivot's world rotation for the current angles and recoil.
    Quat LookRotation() const;
};

}  // namespace fps
