#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/input/input.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// The player's controls, mapped from the touch-input kit's named axes and buttons (see
/// platform/input/touch_input.h). The values are those of the current frame: each reader calls
/// Sample() first, which reads Input once a frame, so no reader sees last frame's presses
/// whatever the order of the components.
class InputMapper final : public Component {
public:
    float moveX = 0;  ///< strafe, -1 left to 1 right
    float moveY = 0;  ///< walk, -1 back to 1 forward
    float lookX = 0;  ///< turn this frame, touch units
    float lookY = 0;  ///< look up (positive) or down this frame
    bool fireHold = false;
    bool firePress = false;
    bool aimHold = false;
    bool reloadPress = false;
    bool jumpPress = false;
    bool crouchPress = false;
    bool pronePress = false;
    bool sprintHold = false;
    bool leanLeftHold = false;
    bool leanRightHold = false;
    bool grenadeHold = false;
    bool meleePress = false;
    bool usePress = false;
    bool nextWeaponPress = false;
    bool previousWeaponPress = false;
    bool toggleCameraHold = false;
    bool toggleCameraPress = false;  ///< went down this frame

    static void Describe(Builder<InputMapper>& type);

    void Update() override { Sample(); }

    /// Reads the controls of this frame, once.
    void Sample();

private:
    /// The buttons and axes read, each by its place in the input, found once rather than by name
    /// in every frame.
    struct Buttons {
        Input::ButtonId fire, aim, reload, jump, crouch, prone, sprint, leanLeft, leanRight,
            grenade, melee, use, nextWeapon, previousWeapon, toggleCamera;
        Input::AxisId moveX, moveY, lookX, lookY;
    };
    void FindButtons(Input& input);

    std::uint64_t sampledFrame_ = 0;
    const Input* buttonsOf_ = nullptr;
    Buttons buttons_;
};

}  // namespace fps
