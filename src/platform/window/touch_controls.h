#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/window/screen_layout.h"

namespace fps {

class Input;

/// The phone's on-screen controls: a stick at the bottom left moves, a finger dragged on the
/// right half looks, and round buttons fire, aim, reload, jump, crouch, use and toggle the
/// camera. Each finger (or the mouse standing in for one) is a pointer with an id of its own,
/// so moving, looking and firing go on together. Places are in the reference screen's pixels,
/// scaled like the rest of the UI, so the controls keep clear of the HUD at every size.
class TouchControls {
public:
    struct Control {
        std::string_view button;  ///< the touch-input kit's button it presses
        std::string_view label;
        Vec2 centre;   ///< reference pixels, y down from the reference screen's top left
        float radius;  ///< reference pixels
        bool toggles;  ///< a tap presses it and the next tap lets it go (aiming)
    };
    static std::span<const Control> Controls();
    static constexpr Vec2 kStickCentre{170, 560};
    static constexpr float kStickRadius = 110;  ///< reference pixels: a full push
    static constexpr float kKnobRadius = 44;

    TouchControls();

    /// The window's size; places follow it.
    void Resize(int width, int height);

    /// A finger touches down at window pixels: on a button it presses it (fire also looks as it
    /// drags), on the stick it moves, on the right half it looks; elsewhere it does nothing.
    void Press(std::int64_t pointer, Vec2 at, Input& input);
    void Move(std::int64_t pointer, Vec2 at);
    void Release(std::int64_t pointer, Input& input);
    /// Lets every finger go, as when a panel comes up over the controls.
    void ReleaseAll(Input& input);

    /// The stick's push, each axis from -1 to 1 (y up).
    Vec2 Stick() const;
    /// Window pixels the looking fingers moved since the last call (y down).
    Vec2 TakeLook();

    /// The controls as widgets (Kind::Control, control "touch:BUTTON" and "touch:stick"), a
    /// held control's fraction 1.
    void AddWidgets(ScreenLayout& layout) const;
    /// Where the stick's knob is drawn, in window pixels.
    Vec2 KnobCentre() const;

private:
    enum class Role { Stick, Look, Button };
    struct Finger {
        std::int64_t pointer;
        Role role;
        int control;  // the button's index, or -1
        Vec2 start, last;
    };
    Vec2 ToWindow(Vec2 reference) const;
    float Scale() const { return scale_; }
    Finger* Find(std::int64_t pointer);
    bool Held(int control) const;

    float scale_ = 1;
    Vec2 origin_{0.0f};  // the reference screen's top left in window pixels
    float width_ = kReferenceWidth;
    std::vector<Finger> fingers_;
    std::vector<bool> toggled_;  // per control: toggled on
    Vec2 look_{0.0f};
};

}  // namespace fps
