/*
 * Draws where players were hit, died and were killed from on a map of a level. ReadLevelOutlines
 * boots a game for each level and reduces its box colliders to quads on the ground plane;
 * DrawLevelHeatmap needs only such an outline and the round records, no running game. Both work in
 * world x and z, which the drawing turns into pixels. Later fills cover earlier ones, so the
 * drawing order, from floor to walls to hits to killers and deaths, decides what stays visible.
 */
#include "game/autoplay/level_heatmap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/autoplay/chart_canvas.h"
#include "game/game.h"
#include "gameplay/cross_scene_state.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"

namespace fps {

namespace {

constexpr Rgb kWall{90, 90, 96};
constexpr Rgb kCover{160, 150, 130};
constexpr Rgb kFloor{232, 232, 226};
constexpr Rgb kHit{240, 150, 30};
constexpr Rgb kDeath{200, 20, 20};
constexpr Rgb kKiller{120, 40, 170};
constexpr float kFloorHeight = 0.2f;  // boxes no higher are floors, not walls or cover
constexpr float kEyeHeight = 1.7f;    // boxes lower than a standing player's eyes are cover
constexpr int kMapSize = 520;         // pixels of the longer side of the area
constexpr int kMargin = 24;
// Rows above the map, which hold the title.
constexpr int kTop = 44;
// Room below the map for two rows of legend.
constexpr int kLegendHeight = 56;

// Keeps the solid boxes higher than a floor and grows the bounds with each of their corners, so
// low and high enclose just what is drawn.
LevelOutline OutlineOf(int level, const GameObject& area) {
    LevelOutline outline;
    outline.level = level;
    // The bounds start inside out, so the first corner replaces both.
    outline.low = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    outline.high = {-outline.low.x, -outline.low.z};
    std::vector<BoxCollider*> boxes;
    area.GetComponentsInChildren(boxes, true);
    for (const BoxCollider* box : boxes) {
        const Transform& pose = box->transform();
        // Size times world scale: a box of size 1 scaled by 1.5 is 1.5 high and counts as cover,
        // scaled by 2 it is a wall.
        const float height = box->size.y * pose.lossyScale().y;
        if (box->isTrigger || height <= kFloorHeight) continue;
        LevelOutline::Box& drawn = outline.boxes.emplace_back();
        drawn.low = height < kEyeHeight;
        const Vec3 half = box->size * 0.5f;
        // The corners go round the box so that neighbours in the array share an edge, which
        // InsideQuad relies on.
        const float sides[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < 4; ++i) {
            const Vec3 corner = pose.TransformPoint(
                box->center + Vec3(half.x * sides[i][0], 0, half.z * sides[i][1]));
            drawn.corners[static_cast<std::size_t>(i)] = {corner.x, corner.z};
            outline.low = {std::min(outline.low.x, corner.x), std::min(outline.low.z, corner.z)};
            outline.high = {std::max(outline.high.x, corner.x), std::max(outline.high.z, corner.z)};
        }
    }
    // Without boxes the inside-out start values would remain and spoil the map's size.
    if (outline.boxes.empty()) outline.low = outline.high = {0, 0};
    return outline;
}

// whether p lies on the inner side of every edge of the convex quad, either way round
bool InsideQuad(const std::array<GroundPoint, 4>& quad, float x, float z) {
    // Each edge's cross product tells the point's side. For the square 0,0 1,0 1,1 0,1 the point
    // 0.5,0.5 gives four positives, while 2,0.5 gives three and one negative, so it is outside. A
    // zero counts for both signs, which makes the edges part of the quad.
    int positive = 0, negative = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const GroundPoint a = quad[i], b = quad[(i + 1) % 4];
        const float cross = (b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x);
        positive += cross >= 0;
        negative += cross <= 0;
    }
    return positive == 4 || negative == 4;
}

}  // namespace

// Tests the bounding rectangle, its edges included, and not the boxes: a point within a wall is
// contained too.
bool LevelOutline::Contains(GroundPoint point) const {
    return point.x >= low.x && point.x <= high.x && point.z >= low.z && point.z <= high.z;
}

bool ReadLevelOutlines(const std::string& contentDir, int first, int last,
                       std::vector<LevelOutline>& outlines, std::string& error) {
    // A new Game for each level keeps one level's state out of the next. On failure the outlines
    // already appended stay in the vector.
    for (int level = first; level <= last; ++level) {
        GameOptions options;
        options.inMemoryPrefs = true;
        options.contentDir = contentDir;
        Game game(options);
        // The stored number counts from 0 while the object path counts from 1. It is set before
        // Boot so that it is in place when the gameplay scene starts.
        CrossSceneState::Of(game.classWide()).levelNumberM = level - 1;
        if (!game.Boot("GamePlay", error)) return false;
        game.RunFrame();  // the level sets its area up as it starts
        const std::string path = "Levels/Level" + std::to_string(level);
        const GameObject* area = game.world().FindByPath(path);
        if (!area) {
            error = "the gameplay scene has no " + path;
            return false;
        }
        // The outline holds plain numbers and no pointers into the scene, so it outlives the
        // shutdown that follows.
        outlines.push_back(OutlineOf(level, *area));
        game.Shutdown();
    }
    return true;
}

RgbImage DrawLevelHeatmap(const LevelOutline& level, const std::vector<RoundResult>& rounds) {
    // the map spans the walls and every point, with a metre to spare
    LevelOutline outline = level;
    // Widens the copy only; `level` keeps the walls' own bounds for the floor and the printed
    // size.
    auto include = [&outline](GroundPoint p) {
        outline.low = {std::min(outline.low.x, p.x - 1), std::min(outline.low.z, p.z - 1)};
        outline.high = {std::max(outline.high.x, p.x + 1), std::max(outline.high.z, p.z + 1)};
    };
    for (const RoundResult& round : rounds) {
        for (const GroundPoint& hit : round.record.damagePositions)
            include(hit);
        // Death and killer positions count only when their flags are set, or an unset position
        // could stretch the map.
        if (round.record.died)
            include({round.record.deathPosition.x, round.record.deathPosition.z});
        if (round.record.killerKnown) include(round.record.killerPosition);
    }
    // At least one metre, so an empty level does not divide by zero in the scale.
    const float spanX = std::max(1.0f, outline.high.x - outline.low.x);
    const float spanZ = std::max(1.0f, outline.high.z - outline.low.z);
    // The longer side fills kMapSize: 26 by 13 m gives 20 pixels a metre and a map of 520 by 260.
    const float scale = kMapSize / std::max(spanX, spanZ);
    const int mapWidth = static_cast<int>(std::ceil(spanX * scale));
    const int mapHeight = static_cast<int>(std::ceil(spanZ * scale));
    // The least width leaves a narrow map room for title and legend. A map 260 wide gets a picture
    // of 560 and starts at column 150.
    const int width = std::max(mapWidth + 2 * kMargin, 560);
    const int left = (width - mapWidth) / 2;
    RgbImage image;
    Canvas canvas(image, width, kTop + mapHeight + kMargin + kLegendHeight);
    // north (+z) up, east (+x) right
    auto pixelX = [&](float x) {
        return left + static_cast<int>(std::lround((x - outline.low.x) * scale));
    };
    auto pixelY = [&](float z) {
        // Rows count downwards, so z is taken from the top bound and the highest z lands on kTop.
        return kTop + static_cast<int>(std::lround((outline.high.z - z) * scale));
    };
    canvas.Label(width / 2, 14, "LEVEL " + std::to_string(outline.level) + " FROM ABOVE, NORTH UP",
                 kInk);
    // the walled area's floor; beyond it the paper shows
    canvas.Fill(pixelX(level.low.x), pixelY(level.high.z),
                pixelX(level.high.x) - pixelX(level.low.x),
                pixelY(level.low.z) - pixelY(level.high.z), kFloor);
    for (const LevelOutline::Box& box : outline.boxes) {
        // A box may be turned, so its bounding rectangle only limits which pixels to try;
        // InsideQuad decides each one.
        float minX = box.corners[0].x, maxX = minX, minZ = box.corners[0].z, maxZ = minZ;
        for (const GroundPoint& c : box.corners) {
            minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
            minZ = std::min(minZ, c.z), maxZ = std::max(maxZ, c.z);
        }
        // at least a pixel and a half wide, so a thin wall still shows
        for (int py = pixelY(maxZ) - 1; py <= pixelY(minZ) + 1; ++py) {
            for (int px = pixelX(minX) - 1; px <= pixelX(maxX) + 1; ++px) {
                // Undoes pixelX and pixelY for the pixel's centre: at 20 pixels a metre, column
                // `left` is 0.025 m east of low.x.
                const float x = outline.low.x + (px - left + 0.5f) / scale;
                const float z = outline.high.z - (py - kTop + 0.5f) / scale;
                // A wall thinner than a pixel can slip between two centres, so points three
                // quarters of a pixel east and north are tried as well.
                const float slack = 0.75f / scale;
                if (InsideQuad(box.corners, x, z) || InsideQuad(box.corners, x + slack, z) ||
                    InsideQuad(box.corners, x, z + slack))
                    canvas.Fill(px, py, 1, 1, box.low ? kCover : kWall);
            }
        }
    }
    // Hits of all rounds go down in a pass of their own, so none can cover another round's death
    // or killer mark.
    for (const RoundResult& round : rounds) {
        for (const GroundPoint& hit : round.record.damagePositions)
            canvas.Fill(pixelX(hit.x) - 1, pixelY(hit.z) - 1, 3, 3, kHit);
    }
    for (const RoundResult& round : rounds) {
        const RoundRecord& r = round.record;
        if (r.killerKnown)
            canvas.Fill(pixelX(r.killerPosition.x) - 3, pixelY(r.killerPosition.z) - 3, 7, 7,
                        kKiller);
        if (r.died) {
            const int x = pixelX(r.deathPosition.x), y = pixelY(r.deathPosition.z);
            // Two diagonals make a cross nine rows high; strokes two pixels wide keep it from
            // looking broken.
            for (int d = -4; d <= 4; ++d) {
                canvas.Fill(x + d - 1, y + d, 2, 1, kDeath);
                canvas.Fill(x + d - 1, y - d, 2, 1, kDeath);
            }
        }
    }
    const int legend = kTop + mapHeight + kMargin;
    int x = kMargin;
    // Draws a swatch centred on the text's line and moves the shared x past it, so the calls must
    // come in reading order.
    auto entry = [&](Rgb colour, int size, const std::string& text) {
        canvas.Fill(x, legend + 7 - size / 2, size, size, colour);
        canvas.LabelFrom(x + 14, legend, text, kInk);
        x += 14 + Canvas::TextWidth(text) + 24;
    };
    entry(kHit, 5, "HIT TAKEN");
    entry(kDeath, 9, "DEATH");
    entry(kKiller, 7, "KILLER");
    // Back to the left margin for the second row, which lies 28 pixels lower.
    x = kMargin;
    canvas.Fill(x, legend + 28, 12, 12, kWall);
    canvas.LabelFrom(x + 18, legend + 28, "WALL", kInk);
    x += 18 + Canvas::TextWidth("WALL") + 24;
    canvas.Fill(x, legend + 28, 12, 12, kCover);
    canvas.LabelFrom(x + 18, legend + 28, "LOW COVER", kInk);
    x += 18 + Canvas::TextWidth("LOW COVER") + 24;
    // The size comes from the walls' bounds, not the widened ones, and is cut to whole metres:
    // 25.9 prints as 25.
    canvas.LabelFrom(x, legend + 30,
                     std::to_string(rounds.size()) + " ROUNDS, " +
                         std::to_string(static_cast<int>(level.high.x - level.low.x)) + " X " +
                         std::to_string(static_cast<int>(level.high.z - level.low.z)) + " M",
                     kInk);
    return image;
}

}  // namespace fps
