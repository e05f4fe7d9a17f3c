/*
 * Turns the physics world into a flat map in window pixels. BuildLevelMap collects the footprints
 * of solid level boxes, lets EnclosingArea pick the stretch of ground to show, and derives the
 * origin and scale from it. Only then can ToScreen place blocks, player and NPCs, since it reads
 * the area, origin and scale already stored in the map. Ground points are held as Vec2, with the
 * world's z in the y member.
 */
#include "platform/window/level_map.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/window/scene_renderer.h"
#include "platform/window/scene_view.h"

namespace fps {

namespace {

// the map shows a little past the radar's reach above and below the player
constexpr float kMargin = 4;
// metres: what a player sees over (crates, waist-high walls) shows as cover
constexpr float kCoverHeight = 2;

// A 10 by 0.5 by 10 box has flatness 0.05 and is ground; a 2 by 0.1 by 2 one is as flat but too
// short, so it stays on the map. The 0.001 keeps a box with no thickness from dividing by zero.
bool IsGround(Vec3 size) {
    const float flatness = size.y / std::max(0.001f, std::min(size.x, size.z));
    return flatness < 0.2f && std::max(size.x, size.z) > 3;
}

}  // namespace

// z is negated because screen y grows downwards: at 5 pixels a metre, a point 10 metres north of
// the origin lands 50 pixels above the centre.
Vec2 LevelMap::ToScreen(Vec3 position) const {
    const Vec2 centre{area.CentreX(), area.CentreY()};
    return centre + Vec2{position.x - origin.x, -(position.z - origin.y)} * pixelsPerMetre;
}

namespace {

struct Footprint {
    std::array<Vec3, 4> corners;
    Vec2 min, max;  // (x, z) bounds
    bool cover;
};

// The walls that close the player's area in: on each side the nearest long wall that spans
// his position. False when one side is open; the map then shows the radar's reach.
bool EnclosingArea(const std::vector<Footprint>& footprints, Vec2 at, Vec2& min, Vec2& max) {
    constexpr float kLongWall = 15;  // metres: an area's edge, not a piece of cover
    // Values no wall reaches; one still in place after the loop marks an open side.
    float north = 1e9f, south = -1e9f, east = 1e9f, west = -1e9f;
    for (const Footprint& f : footprints) {
        const Vec2 size = f.max - f.min;
        if (size.x >= kLongWall && f.min.x <= at.x && f.max.x >= at.x) {
            // The wall's far face is taken, so its thickness falls inside the area: for a player
            // at z = 0, a wall from z = 20 to 21 gives north = 21.
            if (f.min.y > at.y) north = std::min(north, f.max.y);
            if (f.max.y < at.y) south = std::max(south, f.min.y);
        }
        if (size.y >= kLongWall && f.min.y <= at.y && f.max.y >= at.y) {
            if (f.min.x > at.x) east = std::min(east, f.max.x);
            if (f.max.x < at.x) west = std::max(west, f.min.x);
        }
    }
    // Returns before min and max are written, so the caller must fill them itself.
    if (north > 1e8f || east > 1e8f || south < -1e8f || west < -1e8f) return false;
    min = {west, south};
    max = {east, north};
    return true;
}

}  // namespace

void BuildLevelMap(const World& world, const SceneSubjects& subjects, const ScreenRect& area,
                   LevelMap& out) {
    out.area = area;
    // The map may be reused from an earlier build, so old entries go first.
    out.blocks.clear();
    out.npcs.clear();
    out.hasPlayer = !subjects.players.empty();
    // Without a player the map is built round the world's origin.
    const Vec3 centre = out.hasPlayer ? subjects.players.front()->position() : Vec3(0.0f);
    std::vector<Footprint> footprints;
    world.ForEachObject([&](const GameObject& object) {
        const BoxCollider* box = object.GetComponent<BoxCollider>();
        if (!box || !box->isActiveAndEnabled() || box->isTrigger) return false;
        const int layer = object.layer();
        if (!LayerMask::LevelGeometry().Contains(layer)) return false;
        const Transform& transform = object.transform();
        const Vec3 size = box->size * transform.lossyScale();
        if (IsGround(size)) return false;
        Footprint& f = footprints.emplace_back();
        const Vec3 half = box->size * 0.5f;
        const Vec3 corners[] = {
            {-half.x, 0, -half.z}, {half.x, 0, -half.z}, {half.x, 0, half.z}, {-half.x, 0, half.z}};
        f.min = Vec2{1e9f};
        f.max = Vec2{-1e9f};
        for (int i = 0; i < 4; ++i) {
            // The corners keep the outline of a turned box, while min and max become the
            // axis-aligned bounds round it.
            f.corners[i] = transform.TransformPoint(box->center + corners[i]);
            f.min = glm::min(f.min, Vec2{f.corners[i].x, f.corners[i].z});
            f.max = glm::max(f.max, Vec2{f.corners[i].x, f.corners[i].z});
        }
        f.cover = size.y < kCoverHeight;
        return false;
    });
    Vec2 min, max;
    if (!EnclosingArea(footprints, {centre.x, centre.z}, min, max)) {
        // The margin is added again below, so the fallback reaches 40 + 4 + 4 = 48 metres each
        // way: a 480 pixel square then shows 96 metres at 5 pixels a metre.
        min = Vec2{centre.x, centre.z} - Vec2{kRadarMetres + kMargin};
        max = Vec2{centre.x, centre.z} + Vec2{kRadarMetres + kMargin};
    }
    min -= Vec2{kMargin};
    max += Vec2{kMargin};
    out.origin = (min + max) * 0.5f;
    // The smaller ratio fits both directions; the other one shows extra ground.
    out.pixelsPerMetre = std::min(area.w / (max.x - min.x), area.h / (max.y - min.y));
    for (const Footprint& f : footprints) {
        // Drops only footprints wholly outside the bounds, so a block can reach past the area's
        // edge.
        if (f.max.x < min.x || f.min.x > max.x || f.max.y < min.y || f.min.y > max.y) continue;
        LevelMap::Block& block = out.blocks.emplace_back();
        for (int i = 0; i < 4; ++i)
            block.corners[i] = out.ToScreen(f.corners[i]);
        block.cover = f.cover;
    }
    // Without a player these two fields keep their former values; read them only when hasPlayer is
    // set.
    if (out.hasPlayer) {
        const Vec3 forward = subjects.players.front()->forward();
        const Vec2 facing{forward.x, -forward.z};
        // Looking straight up or down leaves no heading to normalise, so the arrow then points
        // north.
        out.facing = glm::length(facing) > 1e-4f ? glm::normalize(facing) : Vec2{0.0f, -1.0f};
        out.player = out.ToScreen(centre);
    }
    for (const SceneSubjects::Npc& npc : subjects.npcs) {
        if (!npc.alive) continue;
        const Vec3 at = npc.transform->position();
        // Distance over the ground, height ignored: an NPC 30 metres east and 30 north is 42.4
        // away and left out.
        if (glm::distance(Vec2{at.x, at.z}, Vec2{centre.x, centre.z}) > kRadarMetres) continue;
        out.npcs.push_back(
            {out.ToScreen(at), FactionColour(FactionOf(world, npc.transform->gameObject()))});
    }
}

}  // namespace fps
