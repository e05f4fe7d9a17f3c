#pragma once

#include <string_view>

namespace fps {

/// Names of the touch-input kit's virtual axes and buttons, as the on-screen controls, the
/// scenario runner's `key` and `axis` commands and (later) the window's keyboard and mouse feed
/// them into Input.
namespace touch {
// axes: values from -1 to 1, except the look deltas and the scroll wheel, which are per frame
inline constexpr std::string_view kMoveX = "Horizontal";
inline constexpr std::string_view kMoveY = "Vertical";
inline constexpr std::string_view kLookX = "Mouse X";
inline constexpr std::string_view kLookY = "Mouse Y";
inline constexpr std::string_view kScrollWheel = "Mouse Scroll Wheel";

// buttons
inline constexpr std::string_view kFire = "Fire";
inline constexpr std::string_view kAim = "Aim";
inline constexpr std::string_view kReload = "Reload";
inline constexpr std::string_view kJump = "Jump";
inline constexpr std::string_view kCrouch = "Crouch";
inline constexpr std::string_view kProne = "Prone";
inline constexpr std::string_view kSprint = "Sprint";
inline constexpr std::string_view kLeanLeft = "Lean Left";
inline constexpr std::string_view kLeanRight = "Lean Right";
inline constexpr std::string_view kGrenade = "Grenade";
inline constexpr std::string_view kMelee = "Melee";
inline constexpr std::string_view kUse = "Use";
inline constexpr std::string_view kNextWeapon = "Next Weapon";
inline constexpr std::string_view kPreviousWeapon = "Previous Weapon";
inline constexpr std::string_view kToggleCamera = "Toggle Camera";
inline constexpr std::string_view kEscape = "Escape";
}  // namespace touch

}  // namespace fps
