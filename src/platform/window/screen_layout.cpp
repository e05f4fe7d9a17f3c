/*
 * Works out where a scene's UI objects land in a window and what each shows, then answers
 * questions about the result. The builder walks each root's tree parent first, handing rectangles
 * down: a child is placed within its parent's rectangle or in a cell of its parent's layout, and
 * its components become widgets there. The order of the widget list carries the stacking, later
 * above earlier, and the lookups by point and the cover checks depend on it. Building clears the
 * list, so pointers returned by the lookups last only until the layout is built again.
 */
#include "platform/window/screen_layout.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/window/ui_fonts.h"

namespace fps {

namespace {

// sizes of elements that do not give their own, in reference pixels
constexpr float kButtonWidth = 260, kButtonHeight = 64;
constexpr float kSliderWidth = 300, kSliderHeight = 28;
constexpr float kTextPadding = 12;
constexpr float kGlyphWidthPerPoint = 0.55f;  // average advance of the UI font per point
constexpr float kPointsToPixels = 1.9f;       // scene font sizes are small; screens read large
constexpr float kButtonLabelPixels = 26;      // the smallest a button's label is drawn
constexpr float kIconLabelPixels = 18;

constexpr Color kPanelTint{0.07f, 0.09f, 0.13f, 0.96f};

// Height in reference pixels, not yet scaled to the window. Size 14 gives 26.6, as does a missing
// text; sizes below 1 count as 1.
float FontPixels(const Text* text) {
    return static_cast<float>(text ? std::max(text->fontSize, 1) : 14) * kPointsToPixels;
}

// The object's own text wins over a child's, and a Text that exists is used even when it is empty;
// the name serves only when there is none.
std::string Label(const GameObject& object) {
    if (const Text* text = object.GetComponent<Text>()) return text->text;
    if (const Text* text = object.GetComponentInChildren<Text>()) return text->text;
    return object.name();
}

class LayoutBuilder {
public:
    LayoutBuilder(int width, int height, ScreenLayout& out, UiFonts* fonts)
        : out_(out), fonts_(fonts) {
        out_.widgets.clear();
        // The smaller ratio lets the whole reference screen fit. A window of half the reference
        // width but full height gets scale 0.5.
        out_.scale = std::min(width / kReferenceWidth, height / kReferenceHeight);
        screen_ = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    }

    void Root(const GameObject& root) { Place(root, screen_, nullptr, false); }

private:
    // the object's own size in window pixels when nothing gives one
    Vec2 NaturalSize(const GameObject& object, const ScreenRect& parent) const {
        const float s = out_.scale;
        if (object.GetComponent<Button>()) return {kButtonWidth * s, kButtonHeight * s};
        if (object.GetComponent<Slider>()) return {kSliderWidth * s, kSliderHeight * s};
        if (const Text* text = object.GetComponent<Text>()) {
            const float points = static_cast<float>(std::max(text->fontSize, 1));
            const float glyphs = static_cast<float>(text->text.size());
            // Both branches measure in reference pixels because the return scales once; passing a
            // scaled font size here would scale twice. Without fonts, "Play" at size 14 is taken
            // as 4 * 14 * 0.55 * 1.9 = 58.5 wide. The estimate counts bytes, so letters of several
            // bytes count more than once.
            const float width = fonts_ ? fonts_->TextWidth(text->text, FontPixels(text))
                                       : glyphs * points * kGlyphWidthPerPoint * kPointsToPixels;
            return {(width + kTextPadding) * s, (FontPixels(text) * 1.3f) * s};
        }
        return {parent.w, parent.h};
    }

    // the rectangle of `object` in its parent's, by its UIRect and its position (or the cell
    // its parent's layout gives it)
    ScreenRect RectIn(const GameObject& object, const ScreenRect& parent, const ScreenRect* cell) {
        // With scale 1, a 1000 by 600 parent at the origin, both anchors at 0.5, size 200 by 100
        // and local position (0, 50), the centre moves from (500, 300) to (500, 250) and the
        // result is x 400, y 200, 200 by 100.
        const float s = out_.scale;
        const UIRect* rect = object.GetComponent<UIRect>();
        const Vec2 anchorMin = rect ? rect->anchorMin : Vec2{0.5f, 0.5f};
        const Vec2 anchorMax = rect ? rect->anchorMax : Vec2{0.5f, 0.5f};
        const Vec2 given = rect ? rect->size : Vec2{0.0f};
        // y runs up in the scene, down on screen
        const float left = parent.x + parent.w * anchorMin.x;
        const float right = parent.x + parent.w * anchorMax.x;
        const float bottom = parent.y + parent.h * (1 - anchorMin.y);
        const float top = parent.y + parent.h * (1 - anchorMax.y);
        // The given size is added to the span between the anchors. Full-stretch anchors with a
        // size of -40 thus leave a margin of 20 on each side at scale 1, while equal anchors have
        // no span and use the given size alone.
        Vec2 size{right - left + given.x * s, bottom - top + given.y * s};
        const bool stretched = anchorMin != anchorMax;
        if (!stretched && given == Vec2{0.0f}) {
            size = cell ? Vec2{cell->w, cell->h} : NaturalSize(object, parent);
        }
        // A negative size larger than the anchor span would turn the rectangle inside out, so it
        // stops at zero.
        size = glm::max(size, Vec2{0.0f});
        Vec2 centre{(left + right) * 0.5f, (top + bottom) * 0.5f};
        // A cell overrides the anchors' centre, but the local position below still shifts the
        // object from the cell's middle.
        if (cell) centre = {cell->CentreX(), cell->CentreY()};
        const Vec3 offset = object.transform().localPosition();
        centre += Vec2{offset.x, -offset.y} * s;
        return {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
    }

    // the cells of a layout, centred on the container, one per child in scene order (hidden
    // children keep theirs, so locks and buttons of the same index line up)
    ScreenRect Cell(const UIRect& layout, const ScreenRect& area, std::size_t index,
                    std::size_t count) const {
        const float s = out_.scale;
        const Vec2 cell = layout.cellSize * s, gap = layout.spacing * s;
        // Starts as a single row; Column and Grid change it. The count must be at least 1, or the
        // remainder below would divide by zero.
        std::size_t columns = count, rows = 1;
        if (layout.layout == UILayout::Column) {
            columns = 1;
            rows = count;
        } else if (layout.layout == UILayout::Grid) {
            columns = static_cast<std::size_t>(std::max(layout.columns, 1));
            // Rounds up so a part-filled last row counts: 7 cells in 3 columns need 3 rows, and
            // index 4 falls in column 1, row 1.
            rows = (count + columns - 1) / columns;
        }
        const std::size_t column = index % columns, row = index / columns;
        const float totalW = columns * cell.x + (columns - 1) * gap.x;
        const float totalH = rows * cell.y + (rows - 1) * gap.y;
        return {area.CentreX() - totalW * 0.5f + column * (cell.x + gap.x),
                area.CentreY() - totalH * 0.5f + row * (cell.y + gap.y), cell.x, cell.y};
    }

    void Place(const GameObject& object, const ScreenRect& parent, const ScreenRect* cell,
               bool insideButton) {
        // An inactive object drops its whole subtree, yet its parent has already counted it, which
        // is how hidden children keep their cells.
        if (!object.activeInHierarchy()) return;
        const ScreenRect rect = RectIn(object, parent, cell);
        const bool isButton = AddWidgets(object, rect, insideButton);
        const UIRect* layout = object.GetComponent<UIRect>();
        const auto& children = object.children();
        const bool laidOut = layout && layout->layout != UILayout::None;
        for (std::size_t i = 0; i < children.size(); ++i) {
            ScreenRect childCell;
            if (laidOut) {
                // Leading cells can be left empty. They count in the total as well, so centring
                // includes them: 3 children with firstCell 2 take cells 2 to 4 of 5.
                const auto skip = static_cast<std::size_t>(std::max(layout->firstCell, 0));
                childCell = Cell(*layout, rect, i + skip, children.size() + skip);
            }
            // Being inside a button passes to descendants at any depth, so their images turn into
            // icons and their texts are not added on their own.
            Place(*children[i], rect, laidOut ? &childCell : nullptr, insideButton || isButton);
        }
    }

    // true when the object is a button
    bool AddWidgets(const GameObject& object, const ScreenRect& rect, bool insideButton) {
        // The reference returned is valid only until the next add, since the list may move; each
        // widget is filled in before another is added. An object with several components gives
        // several widgets with the same path.
        auto add = [&](Widget::Kind kind) -> Widget& {
            Widget& widget = out_.widgets.emplace_back();
            widget.kind = kind;
            widget.rect = rect;
            widget.path = object.Path();
            return widget;
        };
        const Button* button = object.GetComponent<Button>();
        const Text* text = object.GetComponent<Text>();
        // The image comes first so that an object's own background lies beneath its other widgets.
        // Were it added after the button, the search from the top would meet the panel first and
        // the button could not be pressed.
        if (const Image* image = object.GetComponent<Image>();
            image && image->isActiveAndEnabled()) {
            // isFilled keeps a gauge a bar even at full; without it, an image is a bar only while
            // its fill is below 1.
            if (image->isFilled || image->fillAmount < 1) {
                Widget& bar = add(Widget::Kind::Bar);
                bar.color = image->color;
                bar.fraction = std::clamp(image->fillAmount, 0.0f, 1.0f);
            } else if (insideButton && !button) {
                // an image inside a button is its icon: a square at the button's right end, a
                // badge as wide as its word when it has one (the sound switch's "On")
                Widget& icon = add(Widget::Kind::Icon);
                const float side = std::min(rect.h, 28 * out_.scale);
                float width = side;
                if (text && !text->text.empty()) {
                    icon.text = text->text;
                    icon.fontPixels = kIconLabelPixels * out_.scale;
                    const float letters =
                        fonts_ ? fonts_->TextWidth(text->text, icon.fontPixels)
                               : static_cast<float>(text->text.size()) * icon.fontPixels * 0.6f;
                    // At scale 1, "On" without fonts is 2 * 18 * 0.6 = 21.6 wide, so the badge is
                    // 33.6 wide, against a side of at most 28.
                    width = std::max(side, letters + 12 * out_.scale);
                }
                icon.rect = {rect.x + rect.w - width - 10 * out_.scale,
                             rect.CentreY() - side * 0.5f, width, side};
                icon.color = image->color;
            } else {
                // a plain white picture has no colour of its own to show: it reads as a panel
                Widget& panel = add(Widget::Kind::Panel);
                panel.color = image->color == Color::White() ? kPanelTint : image->color;
                panel.text = image->sprite;
            }
        }
        if (const UIRect* rectInfo = object.GetComponent<UIRect>(); rectInfo && rectInfo->showsMap)
            add(Widget::Kind::Radar);
        if (const Slider* slider = object.GetComponent<Slider>();
            slider && slider->isActiveAndEnabled()) {
            Widget& widget = add(Widget::Kind::Slider);
            const float span = slider->maxValue - slider->minValue;
            widget.fraction =
                span > 0 ? std::clamp((slider->value - slider->minValue) / span, 0.0f, 1.0f) : 0.0f;
        }
        if (button && button->isActiveAndEnabled()) {
            Widget& widget = add(Widget::Kind::Button);
            widget.text = Label(object);
            const Text* label = text ? text : object.GetComponentInChildren<Text>();
            // Small labels are raised to 26 reference pixels: size 10 would give 19 and is drawn
            // at 26, while size 14 keeps its 26.6.
            widget.fontPixels = std::max(FontPixels(label), kButtonLabelPixels) * out_.scale;
            widget.color = label ? label->color : Color::White();
            widget.interactable = button->interactable;
            widget.button = Ref<Button>(const_cast<Button*>(button));
            if (const UIRect* place = object.GetComponent<UIRect>();
                place && !place->opensWindowPanel.empty())
                widget.control = place->opensWindowPanel + ":open";
            // Returning here keeps the button's own text from being added a second time as a plain
            // Text widget.
            return true;
        }
        if (text && text->isActiveAndEnabled() && !insideButton && !text->text.empty()) {
            Widget& widget = add(Widget::Kind::Text);
            widget.text = text->text;
            widget.color = text->color;
            widget.fontPixels = FontPixels(text) * out_.scale;
        }
        return false;
    }

    ScreenLayout& out_;
    UiFonts* fonts_;
    ScreenRect screen_;
};

}  // namespace

// Returns the first match in list order, which for an object with several widgets is the lowest of
// them, or null when no path matches.
const Widget* ScreenLayout::Find(std::string_view path) const {
    for (const Widget& widget : widgets) {
        if (widget.path == path) return &widget;
    }
    return nullptr;
}

const Widget* ScreenLayout::PressableAt(float x, float y) const {
    // Goes from the topmost widget down. A panel under the point ends the search, so nothing
    // beneath it can be pressed; texts, icons, bars, disabled buttons and sliders without a
    // control name are passed over.
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        if (!it->rect.Contains(x, y)) continue;
        if (it->kind == Widget::Kind::Panel) return nullptr;
        if (it->kind == Widget::Kind::Button && it->interactable) return &*it;
        if (it->kind == Widget::Kind::Slider && !it->control.empty()) return &*it;
    }
    return nullptr;
}

// Follows the same rules as PressableAt, but sliders never answer and never block.
const Widget* ScreenLayout::ButtonAt(float x, float y) const {
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        if (!it->rect.Contains(x, y)) continue;
        if (it->kind == Widget::Kind::Panel) return nullptr;
        if (it->kind == Widget::Kind::Button && it->interactable) return &*it;
    }
    return nullptr;
}

// Strict comparisons: rectangles that merely share an edge, such as x 0 to 10 and 10 to 20, do not
// overlap.
bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool ScreenLayout::IsCovered(const Widget& widget) const {
    // The position comes from the widget's address, so it must be an element of this layout's
    // list, not a copy. Only panels after it count, and a partial overlap is enough.
    const auto after = widgets.begin() + (&widget - widgets.data()) + 1;
    return std::any_of(after, widgets.end(), [&](const Widget& other) {
        return other.kind == Widget::Kind::Panel && Overlap(other.rect, widget.rect);
    });
}

bool ScreenLayout::HasPanelWithButtons() const {
    for (auto panel = widgets.begin(); panel != widgets.end(); ++panel) {
        if (panel->kind != Widget::Kind::Panel) continue;
        // Only buttons later than the panel can lie on it. One that a still later panel overlaps
        // does not count, so a menu hidden under another is not reported on its own account.
        const bool holdsButton = std::any_of(panel + 1, widgets.end(), [&](const Widget& other) {
            return other.kind == Widget::Kind::Button && Overlap(other.rect, panel->rect) &&
                   !IsCovered(other);
        });
        if (holdsButton) return true;
    }
    return false;
}

// Pass a name that is not empty: an empty one matches the first widget that has no control.
const Widget* ScreenLayout::FindControl(std::string_view control) const {
    for (const Widget& widget : widgets) {
        if (widget.control == control) return &widget;
    }
    return nullptr;
}

// Roots are placed in the world's order, so a later root's widgets lie above an earlier one's.
// fonts may be null; text widths are then estimated from the character count.
void BuildScreenLayout(const World& world, int width, int height, ScreenLayout& out,
                       UiFonts* fonts) {
    LayoutBuilder builder(width, height, out, fonts);
    for (const GameObject* root : world.roots())
        builder.Root(*root);
}

}  // namespace fps
