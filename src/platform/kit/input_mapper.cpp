/*
 * Copies the frame's input into plain fields, so that components share one snapshot and need not
 * query Input by name. Whichever of them calls Sample first in a frame does the copying, and later
 * calls in that frame return at once. The places of the buttons and axes are looked up once and
 * reused for as long as the world hands out the same Input object.
 */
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

// The list is positional: fifteen buttons, then four axes, in the order buttons_ declares them.
// Changing the order on one side alone would tie a control to the wrong name. Button and Axis make
// entries that do not exist yet, so the places are valid before a control is first touched.
void InputMapper::FindButtons(Input& input) {
    buttons_ = {input.Button(touch::kFire),         input.Button(touch::kAim),
                input.Button(touch::kReload),       input.Button(touch::kJump),
                input.Button(touch::kCrouch),       input.Button(touch::kProne),
                input.Button(touch::kSprint),       input.Button(touch::kLeanLeft),
                input.Button(touch::kLeanRight),    input.Button(touch::kGrenade),
                input.Button(touch::kMelee),        input.Button(touch::kUse),
                input.Button(touch::kNextWeapon),   input.Button(touch::kPreviousWeapon),
                input.Button(touch::kToggleCamera), input.Axis(touch::kMoveX),
                input.Axis(touch::kMoveY),          input.Axis(touch::kLookX),
                input.Axis(touch::kLookY)};
    // An id is an index into one Input's own lists, so the owner is remembered to notice when the
    // places must be found again.
    buttonsOf_ = &input;
}

// Call this before reading the fields; until then they hold what the last sampled frame left.
void InputMapper::Sample() {
    const std::uint64_t frame = world().time().frameCount;
    if (frame == sampledFrame_) return;
    sampledFrame_ = frame;
    Input& input = world().input();
    if (buttonsOf_ != &input) FindButtons(input);
    // The move axes are limited, so a value of 1.5 reads as 1. The look axes below are deltas per
    // frame and pass through unlimited.
    moveX = math::Clamp(input.GetAxis(buttons_.moveX), -1.0f, 1.0f);
    moveY = math::Clamp(input.GetAxis(buttons_.moveY), -1.0f, 1.0f);
    lookX = input.GetAxis(buttons_.lookX);
    lookY = input.GetAxis(buttons_.lookY);
    // Hold fields stay true while the button is down, press fields only in the frame it went down.
    // A tap pressed and let go between two frames sets both for that one frame.
    fireHold = input.GetButton(buttons_.fire);
    firePress = input.GetButtonDown(buttons_.fire);
    aimHold = input.GetButton(buttons_.aim);
    reloadPress = input.GetButtonDown(buttons_.reload);
    jumpPress = input.GetButtonDown(buttons_.jump);
    crouchPress = input.GetButtonDown(buttons_.crouch);
    pronePress = input.GetButtonDown(buttons_.prone);
    sprintHold = input.GetButton(buttons_.sprint);
    leanLeftHold = input.GetButton(buttons_.leanLeft);
    leanRightHold = input.GetButton(buttons_.leanRight);
    grenadeHold = input.GetButton(buttons_.grenade);
    meleePress = input.GetButtonDown(buttons_.melee);
    usePress = input.GetButtonDown(buttons_.use);
    nextWeaponPress = input.GetButtonDown(buttons_.nextWeapon);
    previousWeaponPress = input.GetButtonDown(buttons_.previousWeapon);
    // Like fire, this button gives both forms, so a reader can act on the press and also follow
    // how long it is held.
    toggleCameraHold = input.GetButton(buttons_.toggleCamera);
    toggleCameraPress = input.GetButtonDown(buttons_.toggleCamera);
}

}  // namespace fps
