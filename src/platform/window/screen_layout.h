#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/object.h"

namespace fps {

class Button;
class UiFonts;
class World;

/// The reference screen the scene files place their UI on; a window scales it to fit.
inline constexpr float kReferenceWidth = 1280;
inline constexpr float kReferenceHeight = 720;

/// A rectangle in window pixels, y down from the top left.
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(float px, float py) const {
        return px >= x && py >= y && px < x + w && py < y + h;
    }
    float CentreX() const { return x + w * 0.5f; }
    float CentreY() const { return y + h * 0.5f; }
};

/// One thing on screen, in the order drawn (later over earlier).
struct Widget {
    /// Control: one of the window's own round controls (the touch buttons, the stick). Map: the
    /// whole level seen from above.
    enum class Kind { Panel, Icon, Bar, Text, Button, Slider, Radar, Control, Map };
    Kind kind = Kind::Panel;
    ScreenRect rect;
    std::string path;       ///< the scene object's path, "Canvas/Menu/Buttons/PlayButton"
    std::string text;       ///< texts and button labels
    Color color;            ///< text colour, or the panel's, bar's or icon's tint
    float fontPixels = 14;  ///< text height in window pixels
    float fraction = 1;     ///< bars and sliders: how full, [0, 1]
    bool interactable = true;
    Ref<Button> button;  ///< buttons: what a click presses
    /// What the window itself does on a click, for what it adds to the screen ("exit:yes",
    /// "settings:open", "touch:Fire", ...); empty for the scene's own elements.
    std::string control;

    /// Buttons, sliders and the window's controls: what takes a click or a touch.
    bool IsInteractive() const {
        return kind == Kind::Button || kind == Kind::Slider || kind == Kind::Control;
    }
};

/// What the screen shows of the scene's UI: every active text, image, slider and button, laid
/// out as the scene data places them (see UIRect), scaled from the reference screen to
/// `width` by `height` pixels. Kept apart from the painter, so it can be checked without a
/// display.
struct ScreenLayout {
    std::vector<Widget> widgets;
    float scale = 1;  ///< window pixels per reference pixel

    const Widget* Find(std::string_view path) const;
    /// The topmost interactable button under a point, or null. A panel (an image) drawn over a
    /// button takes the clicks on it, as a dialog does for the screen behind it.
    const Widget* ButtonAt(float x, float y) const;
    /// As ButtonAt, and the window's own sliders (its settings) too.
    const Widget* PressableAt(float x, float y) const;
    /// Whether a panel drawn after `widget` lies over any part of it.
    bool IsCovered(const Widget& widget) const;
    /// Whether a panel with a button on it shows (a pause panel, an end panel, a dialog): the
    /// mouse is the player's pointer then, not his aim.
    bool HasPanelWithButtons() const;
    /// The widget the window added under this control name, or null.
    const Widget* FindControl(std::string_view control) const;
};

/// Lays out the scene's UI. With `fonts`, texts take the width the real font gives them;
/// without, an average glyph's.
void BuildScreenLayout(const World& world, int width, int height, ScreenLayout& out,
                       UiFonts* fonts = nullptr);

/// Whether two rectangles share any area.
bool Overlap(const ScreenRect& a, const ScreenRect& b);

}  // namespace fps
