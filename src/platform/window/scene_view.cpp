/*
 * Turns a running scene into a flat list of 2D draw commands and clickable rectangles for one
 * window. A builder that lives for a single call fills the left three fifths with the camera's
 * view and a small map, or with the map alone when there is no camera, then walks the world's
 * objects to stack rows of controls on the right. Commands take effect in list order, so a
 * background has to be pushed before what lies on it, and a clip stays in force until another
 * replaces or lifts it.
 */
#include "platform/window/scene_view.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_listener.h"
#include "platform/core/world.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/window/first_person_view.h"
#include "platform/window/pixel_font.h"

namespace fps {

namespace {

constexpr Color kBackground{0.08f, 0.09f, 0.11f, 1};
constexpr Color kGrid{0.16f, 0.18f, 0.21f, 1};
constexpr Color kPlayer{0.25f, 0.9f, 0.35f, 1};
constexpr Color kEnemy{0.95f, 0.25f, 0.2f, 1};
constexpr Color kDeadEnemy{0.4f, 0.12f, 0.1f, 1};
constexpr Color kCamera{0.3f, 0.55f, 1.0f, 1};
constexpr Color kPanel{0.12f, 0.13f, 0.16f, 1};
constexpr Color kButton{0.22f, 0.3f, 0.45f, 1};
constexpr Color kDisabledButton{0.2f, 0.2f, 0.22f, 1};
constexpr Color kDim{0.55f, 0.57f, 0.6f, 1};

constexpr int kTextScale = 2;
// Height of one row in the control column, gap included. A button's rectangle is 4 pixels shorter,
// so stacked buttons do not touch.
constexpr int kLineHeight = pixel_font::kGlyphHeight * kTextScale + 8;
constexpr int kPadding = 8;

// True when at least one ASCII letter or digit is present; "->" or text wholly outside ASCII gives
// false, and callers then show the object's name. The cast matters because isalnum is undefined
// for a negative char.
bool HasReadableText(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        unsigned char byte = static_cast<unsigned char>(c);
        return byte < 0x80 && std::isalnum(byte);
    });
}

class ViewBuilder {
public:
    ViewBuilder(const World& world, const SceneSubjects& subjects, int width, int height,
                ViewFrame& out)
        : world_(world),
          subjects_(subjects),
          out_(out),
          mapWidth_(width * 3 / 5),
          width_(width),
          height_(height) {
        // Clearing keeps the vectors' capacity, so a caller that reuses one frame object avoids
        // regrowing them.
        out_.commands.clear();
        out_.targets.clear();
    }

    void Build() {
        Fill({0, 0, width_, height_}, kBackground);
        const ViewRect left{0, 0, mapWidth_, height_};
        if (const Transform* rig = subjects_.camera) {
            Clip(left);
            const ViewCamera camera{rig->position(), rig->rotation()};
            DrawFirstPersonView(world_, camera, left, out_.commands);
            const ViewRect corner{kPadding, kPadding, 240, 180};
            // The corner map is drawn over the finished 3D view, so it needs its own clip and an
            // opaque background before any map marks.
            Clip(corner);
            Fill(corner, kBackground);
            BuildMap(corner, kMiniMapPixelsPerMetre);
            Outline(corner, kDim);
            Clip({});
            Label(kPadding, height_ - 2 * (pixel_font::kGlyphHeight * kTextScale + kPadding),
                  "click: look and fire - tab: let go - wasd: move - t: camera", kDim);
        } else {
            Clip(left);
            BuildMap(left, kMapPixelsPerMetre);
        }
        Clip({});
        Label(kPadding, height_ - kPadding - pixel_font::kGlyphHeight * kTextScale,
              world_.scenes().activeSceneName(), kDim);
        BuildControls();
    }

private:
    // The returned reference is good only until the next Push, which may move the vector's
    // storage.
    DrawCommand& Push(DrawCommand::Kind kind, ViewRect rect, Color color) {
        DrawCommand& command = out_.commands.emplace_back();
        command.kind = kind;
        command.rect = rect;
        command.color = color;
        return command;
    }
    void Fill(ViewRect rect, Color color) { Push(DrawCommand::Kind::Fill, rect, color); }
    void Outline(ViewRect rect, Color color) { Push(DrawCommand::Kind::Outline, rect, color); }
    void Clip(ViewRect rect) { Push(DrawCommand::Kind::Clip, rect, {}); }
    // Stores the end point as an offset from the start, so w and h may be negative, as when a
    // player faces left or up the map.
    void Line(int x0, int y0, int x1, int y1, Color color) {
        Push(DrawCommand::Kind::Line, {x0, y0, x1 - x0, y1 - y0}, color);
    }
    void Label(int x, int y, std::string text, Color color) {
        // The width has to be measured here, before the text is moved into the command.
        const ViewRect rect{x, y, pixel_font::Width(text) * kTextScale,
                            pixel_font::kGlyphHeight * kTextScale};
        DrawCommand& command = Push(DrawCommand::Kind::Text, rect, color);
        command.text = std::move(text);
        command.scale = kTextScale;
    }

    // x to the right, z up the screen: the map is the ground seen from above
    struct MapFrame {
        ViewRect area;
        float scale;
        Vec3 centre;
        // Screen y grows downwards, hence the minus for z. With the centre at x 10, z 5 and 8
        // pixels a metre, a point at x 12, z 9 lands 16 pixels right of the middle and 32 above
        // it.
        void ToMap(Vec3 position, int& x, int& y) const {
            x = area.x + area.w / 2 +
                static_cast<int>(std::lround((position.x - centre.x) * scale));
            y = area.y + area.h / 2 -
                static_cast<int>(std::lround((position.z - centre.z) * scale));
        }
    };

    void BuildMap(ViewRect area, float scale) {
        const auto& players = subjects_.players;
        std::vector<const AudioListener*> listeners;
        world_.FindObjectsOfType(listeners);
        MapFrame map{area, scale, Vec3(0.0f)};
        // Only the first player centres the map; without players it is centred on the world's
        // origin.
        if (!players.empty()) map.centre = players.front()->position();

        // Lines are 8 metres apart at either map scale: 64 pixels on the large map, 24 in the
        // corner. The remainder in the loops' start puts one line through the middle, so the grid
        // stays fixed to the screen and does not scroll with the player.
        const int step = std::max(8, static_cast<int>(scale * 8));
        for (int x = area.x + (area.w / 2) % step; x < area.x + area.w; x += step)
            Line(x, area.y, x, area.y + area.h, kGrid);
        for (int y = area.y + (area.h / 2) % step; y < area.y + area.h; y += step)
            Line(area.x, y, area.x + area.w, y, kGrid);

        int x, y;
        for (const SceneSubjects::Npc& npc : subjects_.npcs) {
            map.ToMap(npc.transform->position(), x, y);
            Fill({x - 3, y - 3, 7, 7}, npc.alive ? kEnemy : kDeadEnemy);
        }
        for (const AudioListener* listener : listeners) {
            map.ToMap(listener->transform().position(), x, y);
            Outline({x - 4, y - 4, 9, 9}, kCamera);
        }
        for (const Transform* player : players) {
            map.ToMap(player->position(), x, y);
            // The facing line drops the vertical part of the direction, so it is 16 pixels long
            // for a level look and shorter when the player's transform tilts up or down.
            Vec3 forward = player->forward();
            Fill({x - 4, y - 4, 9, 9}, kPlayer);
            Line(x, y, x + static_cast<int>(forward.x * 16), y - static_cast<int>(forward.z * 16),
                 kPlayer);
        }
    }

    void BuildControls() {
        const ViewRect panel{mapWidth_, 0, width_ - mapWidth_, height_};
        Fill(panel, kPanel);
        int y = kPadding;
        const int x = panel.x + kPadding;
        const int w = panel.w - 2 * kPadding;
        // An object yields at most one row, the first match of button, text, slider and image. An
        // inactive button therefore also hides a text on the same object. Once the next row would
        // cross the window's bottom, nothing more is added.
        world_.ForEachObject([&](const GameObject& object) {
            if (y + kLineHeight > height_) return true;
            if (const Button* button = object.GetComponent<Button>()) {
                if (!button->isActiveAndEnabled()) return false;
                ViewRect rect{x, y, w, kLineHeight - 4};
                Fill(rect, button->interactable ? kButton : kDisabledButton);
                Label(x + 6, y + 3, ButtonLabel(object), Color::White());
                out_.targets.push_back({rect, Ref<Button>(const_cast<Button*>(button))});
                y += kLineHeight;
            } else if (const Text* text = object.GetComponent<Text>()) {
                if (!text->isActiveAndEnabled() || IsInsideButton(object)) return false;
                Label(x, y + 3, HasReadableText(text->text) ? text->text : object.name(),
                      HasReadableText(text->text) ? text->color : kDim);
                y += kLineHeight;
            } else if (const Slider* slider = object.GetComponent<Slider>()) {
                float span = slider->maxValue - slider->minValue;
                // Equal or reversed limits show an empty bar, which also avoids dividing by zero.
                // Values outside the limits are clamped in Bar.
                float fraction = span > 0 ? (slider->value - slider->minValue) / span : 0;
                Bar(x, y, w, fraction, kDim);
                y += kLineHeight;
            } else if (const Image* image = object.GetComponent<Image>()) {
                // Only a partly filled image reads as a gauge; a full one takes no row.
                if (image->fillAmount < 1) {
                    Bar(x, y, w, image->fillAmount, image->color);
                    y += kLineHeight;
                }
            }
            return false;
        });
    }

    void Bar(int x, int y, int w, float fraction, Color color) {
        ViewRect frame{x, y + 4, w, kLineHeight - 12};
        Outline(frame, kDim);
        // The clamp keeps the fill inside its frame: 0.4 of a 200 pixel frame fills 80, and 1.5
        // fills 200.
        Fill({frame.x, frame.y,
              static_cast<int>(std::lround(frame.w * std::clamp(fraction, 0.0f, 1.0f))), frame.h},
             color);
    }

    // Looks at ancestors at any depth, not at the object itself. Such a text is skipped because
    // the button's own row already carries a label.
    static bool IsInsideButton(const GameObject& object) {
        for (const GameObject* up = object.parent(); up; up = up->parent()) {
            if (up->GetComponent<Button>()) return true;
        }
        return false;
    }

    static std::string ButtonLabel(const GameObject& object) {
        if (const Text* text = object.GetComponentInChildren<Text>()) {
            if (HasReadableText(text->text)) return text->text;
        }
        return object.name();
    }

    const World& world_;
    const SceneSubjects& subjects_;
    ViewFrame& out_;
    int mapWidth_, width_, height_;
};

}  // namespace

void BuildSceneView(const World& world, const SceneSubjects& subjects, int width, int height,
                    ViewFrame& out) {
    ViewBuilder(world, subjects, width, height, out).Build();
}

}  // namespace fps
