/*
 * Fixed tables that translate SDL keys and controller buttons into the touch kit's control names,
 * with linear searches over them. Buttons and axes are kept apart because an axis key also carries
 * a direction. The button lookups return a pointer to the entry or null, while the axis lookup
 * returns an index into the span that AxisKeys gives out.
 */
#include "platform/window/key_bindings.h"

#include <SDL.h>

#include <iterator>

#include "platform/input/touch_input.h"

namespace fps {

namespace {

// These are keycodes, not scancodes, so they follow the keyboard layout rather than the key's
// physical place.
const KeyBinding kKeyBindings[] = {
    {SDLK_ESCAPE, touch::kEscape},
    {SDLK_t, touch::kToggleCamera},
    {SDLK_SPACE, touch::kJump},
    {SDLK_LSHIFT, touch::kSprint},
    {SDLK_c, touch::kCrouch},
    {SDLK_z, touch::kProne},
    {SDLK_q, touch::kLeanLeft},
    {SDLK_f, touch::kLeanRight},
    {SDLK_r, touch::kReload},
    {SDLK_g, touch::kGrenade},
    {SDLK_v, touch::kMelee},
    {SDLK_e, touch::kUse},
    {SDLK_RIGHTBRACKET, touch::kNextWeapon},
    {SDLK_LEFTBRACKET, touch::kPreviousWeapon},
    {SDLK_RETURN, touch::kFire},
};

// Two keys push each direction. FindAxisKey hands out positions in this table, so reordering it
// changes those indices.
const AxisKey kAxisKeys[] = {
    {SDLK_w, touch::kMoveY, 1},     {SDLK_UP, touch::kMoveY, 1},    {SDLK_s, touch::kMoveY, -1},
    {SDLK_DOWN, touch::kMoveY, -1}, {SDLK_d, touch::kMoveX, 1},     {SDLK_RIGHT, touch::kMoveX, 1},
    {SDLK_a, touch::kMoveX, -1},    {SDLK_LEFT, touch::kMoveX, -1},
};

// Several buttons may share a control, as START and BACK do, but a button listed twice would only
// ever find its first entry.
const ControllerBinding kControllerBindings[] = {
    {SDL_CONTROLLER_BUTTON_A, touch::kJump},
    {SDL_CONTROLLER_BUTTON_B, touch::kCrouch},
    {SDL_CONTROLLER_BUTTON_X, touch::kReload},
    {SDL_CONTROLLER_BUTTON_Y, touch::kToggleCamera},
    {SDL_CONTROLLER_BUTTON_START, touch::kEscape},
    {SDL_CONTROLLER_BUTTON_BACK, touch::kEscape},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, touch::kPreviousWeapon},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, touch::kNextWeapon},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, touch::kSprint},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, touch::kMelee},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, touch::kLeanLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, touch::kLeanRight},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, touch::kUse},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, touch::kProne},
};

}  // namespace

// The entry lives in a static table, so the pointer stays valid and the caller must not free it.
const ControllerBinding* FindControllerBinding(int button) {
    for (const ControllerBinding& binding : kControllerBindings) {
        if (binding.button == button) return &binding;
    }
    return nullptr;
}

const KeyBinding* FindKeyBinding(int keycode) {
    for (const KeyBinding& binding : kKeyBindings) {
        if (binding.keycode == keycode) return &binding;
    }
    return nullptr;
}

std::span<const AxisKey> AxisKeys() {
    return kAxisKeys;
}

// SDLK_d gives 4, and AxisKeys()[4] is its entry. Check for -1 before using the result as an
// index.
int FindAxisKey(int keycode) {
    for (std::size_t i = 0; i < std::size(kAxisKeys); ++i) {
        if (kAxisKeys[i].keycode == keycode) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace fps
