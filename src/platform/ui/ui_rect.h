#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// How a container places the children that have no position of their own.
enum class UILayout { None, Column, Row, Grid };

template <>
struct EnumNames<UILayout> {
    static constexpr std::array<std::string_view, 4> names = {"None", "Column", "Row", "Grid"};
};

/// Where a UI element sits on screen, in pixels of a 1280 by 720 reference screen (scaled to
/// the window, y up). The element's centre is its anchor point in the parent's rectangle plus
/// its object's local position (x, y). Between two different anchors the element stretches
/// with the parent, `size` added to the span. An element without a UIRect, or with a zero
/// size, takes its kind's own size (a button's, a text's length) or, for an image, its
/// parent's whole rectangle.
class UIRect final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};  ///< fractions of the parent's rectangle, (0, 0) bottom left
    Vec2 anchorMax{0.5f, 0.5f};
    /// Reference pixels added to the anchors' span: the size between equal anchors, an inset
    /// (when negative) between different ones. The result is at least 0.
    Vec2 size{0.0f, 0.0f};
    UILayout layout = UILayout::None;
    Vec2 cellSize{260, 64};  ///< reference pixels of one child's cell in a layout
    Vec2 spacing{16, 16};    ///< reference pixels between cells
    int columns = 5;         ///< a grid's cells per row, > 0
    int firstCell = 0;       ///< cells left empty before the first child, >= 0
    bool showsMap = false;   ///< the radar: the level seen from above is drawn here
    /// A panel of the window's own that a click on this button opens ("settings"), for what
    /// the window keeps rather than the game (look sensitivity, volumes); empty for none.
    std::string opensWindowPanel;

    static void Describe(Builder<UIRect>& type) {
        type.Field("anchorMin", &UIRect::anchorMin)
            .Field("anchorMax", &UIRect::anchorMax)
            .Field("size", &UIRect::size)
            .Field("layout", &UIRect::layout)
            .Field("cellSize", &UIRect::cellSize)
            .Field("spacing", &UIRect::spacing)
            .Field("columns", &UIRect::columns)
            .Field("firstCell", &UIRect::firstCell)
            .Field("showsMap", &UIRect::showsMap)
            .Field("opensWindowPanel", &UIRect::opensWindowPanel);
    }
};

}  // namespace fps
