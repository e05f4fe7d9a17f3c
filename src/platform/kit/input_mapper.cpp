#include "platform/kit/input_mapper.h"

#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/input/touch_input.h"

namespace fps {

void InputMapper::Describe(Builder<InputMapper>& type) {
    type.Field("moveX", &InputMapper::moveX)
        .Field("moveY", &InputMapper::moveY)
        .Field("lookX", &InputMapper::lookX)
        .Field("lookY", &InputMapper::lookY)
        .Field("fireHold", &InputMapper::fireHold)
        .Field("firePress", &InputMapper::firePress)
        .Field("aimHold", &InputMapper::aimHold)
        .Field("reloadPress", &InputMapper::reloadPress)
        .Field("jumpPress", &InputMapper::jumpPress)
        .Field("crouchPress", &InputMapper::crouchPress)
        .Field("pronePress", &InputMapper::pronePress)
        .Field("sprintHold", &InputMapper::sprintHold)
        .Field("leanLeftHold", &InputMapper::leanLeftHold)
        .Field("leanRightHold", &InputMapper::leanRightHold)
        .Field("grenadeHold", &InputMapper::grenadeHold)
        .Field("meleePress", &InputMapper::meleePress)
        .Field("usePress", &InputMapper::usePress)
        .Field("nextWeaponPress", &InputMapper::nextWeaponPress)
        .Field("previousWeaponPress", &InputMapper::previousWeaponPress)
        .Field("toggleCameraHold", &InputMapper::toggleCameraHold)
        .Field("toggleCameraPress", &InputMapper::toggleCameraPress);
}

void InputMapper::Sample() {
    const std::uint64_t frame = world().time().frameCount;
    if (frame == sampledFrame_) return;
    sampledFrame_ = frame;
    const Input& input = world().input();
    moveX = math::Clamp(input.GetAxis(touch::kMoveX), -1.0f, 1.0f);
    moveY = math::Clamp(input.GetAxis(touch::kMoveY), -1.0f, 1.0f);
    lookX = input.GetAxis(touch::kLookX);
    lookY = input.GetAxis(touch::kLookY);
    fireHold = input.GetButton(touch::kFire);
    firePress = input.GetButtonDown(touch::kFire);
    aimHold = input.GetButton(touch::kAim);
    reloadPress = input.GetButtonDown(touch::kReload);
    jumpPress = input.GetButtonDown(touch::kJump);
    crouchPress = input.GetButtonDown(touch::kCrouch);
    pronePress = input.GetButtonDown(touch::kProne);
    sprintHold = input.GetButton(touch::kSprint);
    leanLeftHold = input.GetButton(touch::kLeanLeft);
    leanRightHold = input.GetButton(touch::kLeanRight);
    grenadeHold = input.GetButton(touch::kGrenade);
    meleePress = input.GetButtonDown(touch::kMelee);
    usePress = input.GetButtonDown(touch::kUse);
    nextWeaponPress = input.GetButtonDown(touch::kNextWeapon);
    previousWeaponPress = input.GetButtonDown(touch::kPreviousWeapon);
    toggleCameraHold = input.GetButton(touch::kToggleCamera);
    toggleCameraPress = input.GetButtonDown(touch::kToggleCamera);
}

}  // namespace fps
