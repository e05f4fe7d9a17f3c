/*
 * Draws flat side-view pictures of guns into an ImGui draw list. PaintShownGuns reads the scene
 * for the active child under "Weapons" and under "Models", finds the matching widgets in the
 * laid-out screen, and hands a rectangle and a gun model to PaintGunIcon. That one fits the
 * model's blocks to the rectangle and paints them back to front. Nothing is kept between calls, so
 * the pictures follow the scene and layout passed in.
 */
#include "platform/window/gun_icon.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace fps {

namespace {

// the shop's five pages, in page order
constexpr GunModel kShopGuns[] = {GunModel::Pistol, GunModel::Shotgun, GunModel::AK47, GunModel::M4,
                                  GunModel::Sniper};

ImU32 Shade(Color c, float by) {
    return ImGui::ColorConvertFloat4ToU32(
        ImVec4(std::min(1.0f, c.r * by), std::min(1.0f, c.g * by), std::min(1.0f, c.b * by), 1));
}

// the one active child of `parent`, or null
const GameObject* ActiveChild(const GameObject* parent) {
    // Callers pass the result of a lookup by name straight in, so a null parent counts as having
    // no active child.
    if (!parent) return nullptr;
    for (const GameObject* child : parent->children()) {
        if (child->activeInHierarchy()) return child;
    }
    return nullptr;
}

// the rectangle under a page's naming text, clear of its "Locked" line, where its gun's
// picture goes
ScreenRect Below(const ScreenRect& text, float scale) {
    // Layout units times the screen's scale: at scale 0.5 the picture is 210 by 90 pixels and
    // starts 45 below the text.
    const float w = 420 * scale, h = 180 * scale;
    return {text.CentreX() - w * 0.5f, text.y + text.h + 90 * scale, w, h};
}

}  // namespace

void PaintGunIcon(ImDrawList& draw, const ScreenRect& rect, GunModel model) {
    const GunShape& shape = ShapeOf(model);
    // the side view: the barrel's z across, y up
    float minZ = 1e9f, maxZ = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const GunPart& part : shape.parts) {
        minZ = std::min(minZ, part.centre.z - part.size.z * 0.5f);
        maxZ = std::max(maxZ, part.centre.z + part.size.z * 0.5f);
        minY = std::min(minY, part.centre.y - part.size.y * 0.5f);
        maxY = std::max(maxY, part.centre.y + part.size.y * 0.5f);
    }
    // A shape without parts leaves the bounds inverted, and a flat one has no extent; both must
    // stop here, before the divisions below.
    if (maxZ <= minZ || maxY <= minY) return;
    // The tighter side decides, and 0.92 leaves a border. A gun 0.9 by 0.3 in a 420 by 180
    // rectangle gets min(466.7, 600) * 0.92 = 429 pixels a metre, so it is 386 wide.
    const float perMetre = std::min(rect.w / (maxZ - minZ), rect.h / (maxY - minY)) * 0.92f;
    const float left = rect.CentreX() - (maxZ - minZ) * perMetre * 0.5f;
    // Screen y grows downwards: this is the y of the gun's lowest point, and heights are
    // subtracted from it.
    const float top = rect.CentreY() + (maxY - minY) * perMetre * 0.5f;
    // nearer (wider) blocks drawn last, so the receiver shows over the parts behind it
    const GunPart* order[16];
    // Capped at the array's size, so the pointers never run past its end.
    const std::size_t count = std::min<std::size_t>(shape.parts.size(), std::size(order));
    for (std::size_t i = 0; i < count; ++i)
        order[i] = &shape.parts[i];
    // Stable, so blocks of equal width keep the shape's own order where they overlap.
    std::stable_sort(order, order + count,
                     [](const GunPart* a, const GunPart* b) { return a->size.x < b->size.x; });
    for (std::size_t i = 0; i < count; ++i) {
        const GunPart& part = *order[i];
        const ImVec2 min(left + (part.centre.z - part.size.z * 0.5f - minZ) * perMetre,
                         top - (part.centre.y + part.size.y * 0.5f - minY) * perMetre);
        const ImVec2 max(left + (part.centre.z + part.size.z * 0.5f - minZ) * perMetre,
                         top - (part.centre.y - part.size.y * 0.5f - minY) * perMetre);
        // lit from above: a lighter top edge over the block's face
        draw.AddRectFilled(min, max, Shade(part.color, 1.25f));
        // The top quarter, but at least one pixel so that thin blocks keep their highlight.
        draw.AddRectFilled(min, ImVec2(max.x, min.y + std::max(1.0f, (max.y - min.y) * 0.25f)),
                           Shade(part.color, 1.7f));
        draw.AddRect(min, max, Shade(part.color, 0.6f));
    }
}

void PaintShownGuns(ImDrawList& draw, const World& world, const ScreenLayout& layout) {
    const GameObject* shown = ActiveChild(world.Find("Weapons"));
    if (shown && layout.Find("Canvas/GunName")) {
        // left of the stats' labels and bars, as tall as they stand
        float left = 1e9f, top = 1e9f, bottom = -1e9f;
        for (const Widget& widget : layout.widgets) {
            // rfind from position 0 matches only at the start, so this is a prefix test.
            if (widget.path.rfind("Canvas/Stats/", 0) != 0) continue;
            left = std::min(left, widget.rect.x);
            top = std::min(top, widget.rect.y);
            bottom = std::max(bottom, widget.rect.y + widget.rect.h);
        }
        // With scale 1 and the stats at x = 300, the width is 260 and the picture runs from 24 to
        // 284.
        const float s = layout.scale, width = std::min(260 * s, left - 20 * s);
        // Without any stats widget bottom stays below top and nothing is drawn; nor is a picture
        // that would be too narrow.
        if (bottom > top && width > 40 * s)
            PaintGunIcon(draw, {left - width - 16 * s, top, width, bottom - top},
                         GunModelFor(shown->name(), false, 100));
    }
    const GameObject* page = ActiveChild(world.Find("Models"));
    // The exact length makes reading the fourth character below valid.
    if (!page || page->name().size() != 4 || page->name().rfind("Gun", 0) != 0) return;
    const int number = page->name()[3] - '0';
    // "Gun3" gives 3 and so the AK47 at index 2; "GunX" gives 40 and is turned away.
    if (number < 1 || number > static_cast<int>(std::size(kShopGuns))) return;
    const std::string panel = "Canvas/Shop/Panels/Panel" + std::to_string(number) + "/Name";
    if (const Widget* name = layout.Find(panel))
        PaintGunIcon(draw, Below(name->rect, layout.scale), kShopGuns[number - 1]);
}

}  // namespace fps
