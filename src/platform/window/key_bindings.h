#pragma once

#include <span>
#include <string_view>

namespace fps {

/// How the desktop's keyboard stands in for the touch-input kit's on-screen controls.
struct KeyBinding {
    int keycode;  ///< an SDL keycode
    std::string_view button;
};

/// Keys that press a named button (Escape, Toggle Camera, Fire, Jump...).
const KeyBinding* FindKeyBinding(int keycode);

/// Keys that push a movement axis: Horizontal from A/D and the arrows, Vertical from W/S.
struct AxisKey {
    int keycode;
    std::string_view axis;
    float direction;
};
std::span<const AxisKey> AxisKeys();
/// The index of the key in AxisKeys(), or -1.
int FindAxisKey(int keycode);

/// A game controller's buttons that press a named button (SDL_GameControllerButton values).
/// The left stick moves, the right stick looks, the right trigger fires and the left aims.
struct ControllerBinding {
    int button;
    std::string_view touchButton;
};
const ControllerBinding* FindControllerBinding(int button);

}  // namespace fps
