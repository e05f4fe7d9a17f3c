#include "platform/window/screen_layout_check.h"

#include <algorithm>
#include <cstdio>

#include "platform/window/ui_fonts.h"

namespace fps {

namespace {

// rounding of the scale leaves edges a fraction of a pixel over
constexpr float kSlack = 0.5f;
// a button's label keeps this much of its face clear on each side, in reference pixels
constexpr float kLabelMargin = 6;

bool Shows(const ScreenLayout& layout, const Widget& widget, int width, int height) {
    const ScreenRect& r = widget.rect;
    const bool onScreen = r.x < width && r.y < height && r.x + r.w > 0 && r.y + r.h > 0;
    return onScreen && r.w > 0 && r.h > 0 && !layout.IsCovered(widget);
}

// what a player reads or presses: none of it may lie over another (panels and icons are
// backgrounds and parts of their buttons)
bool TakesRoom(const Widget& widget) {
    return widget.IsInteractive() || widget.kind == Widget::Kind::Text ||
           widget.kind == Widget::Kind::Bar || widget.kind == Widget::Kind::Radar ||
           widget.kind == Widget::Kind::Map;
}

bool Inside(const ScreenRect& r, int width, int height) {
    return r.x >= -kSlack && r.y >= -kSlack && r.x + r.w <= width + kSlack &&
           r.y + r.h <= height + kSlack;
}

// the rectangle a text's letters take, centred in its element as the painter centres them
ScreenRect Letters(const Widget& widget, UiFonts& fonts) {
    const float w = fonts.TextWidth(widget.text, widget.fontPixels);
    const float h = widget.fontPixels;
    return {widget.rect.CentreX() - w * 0.5f, widget.rect.CentreY() - h * 0.5f, w, h};
}

std::string Size(const ScreenRect& r) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0fx%.0f at (%.0f, %.0f)", r.w, r.h, r.x, r.y);
    return text;
}

bool Shrunk(const ScreenRect& r, float by, ScreenRect& out) {
    out = {r.x + by, r.y + by, r.w - 2 * by, r.h - 2 * by};
    return out.w > 0 && out.h > 0;
}

}  // namespace

std::vector<std::string> CheckScreenLayout(const ScreenLayout& layout, int width, int height,
                                           UiFonts& fonts) {
    std::vector<std::string> faults;
    std::vector<const Widget*> shown;
    for (const Widget& widget : layout.widgets) {
        if (Shows(layout, widget, width, height)) shown.push_back(&widget);
    }
    // a touching edge is not an overlap, and a text's own box may be a little loose: only the
    // letters count against what lies beside them
    const auto footprint = [&](const Widget& widget) {
        if (widget.kind == Widget::Kind::Text) return Letters(widget, fonts);
        ScreenRect inner;
        return Shrunk(widget.rect, kSlack, inner) ? inner : widget.rect;
    };
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Widget& widget = *shown[i];
        // a text's box may reach past the edge (a dialog's shade); its letters may not
        const bool framed = widget.kind != Widget::Kind::Panel &&
                            widget.kind != Widget::Kind::Icon && widget.kind != Widget::Kind::Text;
        if (framed && !Inside(widget.rect, width, height))
            faults.push_back(widget.path + " is cut by the window's edge: " + Size(widget.rect));
        if (!widget.text.empty() &&
            (widget.kind == Widget::Kind::Text || widget.kind == Widget::Kind::Button ||
             widget.kind == Widget::Kind::Control)) {
            const float margin =
                widget.kind == Widget::Kind::Text ? 0 : kLabelMargin * layout.scale;
            const float needed = fonts.TextWidth(widget.text, widget.fontPixels) + 2 * margin;
            if (needed > widget.rect.w + kSlack || widget.fontPixels > widget.rect.h + kSlack)
                faults.push_back(widget.path + ": \"" + widget.text + "\" does not fit its " +
                                 Size(widget.rect));
            if (widget.kind == Widget::Kind::Text && !Inside(Letters(widget, fonts), width, height))
                faults.push_back(widget.path + ": \"" + widget.text + "\" runs off the window");
        }
        if (!TakesRoom(widget)) continue;
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const Widget& other = *shown[j];
            if (!TakesRoom(other)) continue;
            if (Overlap(footprint(widget), footprint(other)))
                faults.push_back(widget.path + " overlaps " + other.path);
        }
    }
    // a dialog holds the player until he answers: what lies behind it must not take his clicks
    const Widget* dialog = nullptr;
    for (const Widget* widget : shown) {
        if (widget->kind != Widget::Kind::Panel) continue;
        const bool holdsButton = std::any_of(shown.begin(), shown.end(), [&](const Widget* other) {
            return other > widget && other->IsInteractive() && Overlap(other->rect, widget->rect);
        });
        if (holdsButton) dialog = widget;
    }
    if (dialog) {
        for (const Widget* widget : shown) {
            if (widget < dialog && widget->IsInteractive())
                faults.push_back(widget->path + " shows through the dialog " + dialog->path);
        }
    }
    return faults;
}

}  // namespace fps
