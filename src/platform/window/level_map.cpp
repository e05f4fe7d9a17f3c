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

bool IsGround(Vec3 size) {
    const float flatness = size.y / std::max(0.001f, std::min(size.x, size.z));
    return flatness < 0.2f && std::max(size.x, size.z) > 3;
}

}  // namespace

Vec2 LevelMap::ToScreen(Vec3 position) const {
    const Vec2 centre{area.CentreX(), area.CentreY()};
    return centre + Vec2{position.x - origin.x, -(position.z - origin.y)} * pixelsPerMetre;
}

void BuildLevelMap(const World& world, const SceneSubjects& subjects, const ScreenRect& area,
                   LevelMap& out) {
    out.area = area;
    out.blocks.clear();
    out.npcs.clear();
    out.pixelsPerMetre = area.h / (2 * (kRadarMetres + kMargin));
    out.hasPlayer = !subjects.players.empty();
    const Vec3 centre = out.hasPlayer ? subjects.players.front()->position() : Vec3(0.0f);
    out.origin = {centre.x, centre.z};
    if (out.hasPlayer) {
        const Vec3 forward = subjects.players.front()->forward();
        const Vec2 facing{forward.x, -forward.z};
        out.facing = glm::length(facing) > 1e-4f ? glm::normalize(facing) : Vec2{0.0f, -1.0f};
        out.player = out.ToScreen(centre);
    }
    const float reachX = area.w * 0.5f / out.pixelsPerMetre,
                reachZ = area.h * 0.5f / out.pixelsPerMetre;
    world.ForEachObject([&](const GameObject& object) {
        const BoxCollider* box = object.GetComponent<BoxCollider>();
        if (!box || !box->isActiveAndEnabled() || box->isTrigger) return false;
        const int layer = object.layer();
        if (!LayerMask::LevelGeometry().Contains(layer)) return false;
        const Transform& transform = object.transform();
        const Vec3 size = box->size * transform.lossyScale();
        if (IsGround(size)) return false;
        const Vec3 middle = transform.TransformPoint(box->center);
        if (std::abs(middle.x - centre.x) > reachX + size.x + size.z ||
            std::abs(middle.z - centre.z) > reachZ + size.x + size.z)
            return false;
        LevelMap::Block& block = out.blocks.emplace_back();
        const Vec3 half = box->size * 0.5f;
        const Vec3 corners[] = {
            {-half.x, 0, -half.z}, {half.x, 0, -half.z}, {half.x, 0, half.z}, {-half.x, 0, half.z}};
        for (int i = 0; i < 4; ++i)
            block.corners[i] = out.ToScreen(transform.TransformPoint(box->center + corners[i]));
        block.cover = layer == layers::kGeometry;
        return false;
    });
    for (const SceneSubjects::Npc& npc : subjects.npcs) {
        if (!npc.alive) continue;
        const Vec3 at = npc.transform->position();
        if (glm::distance(Vec2{at.x, at.z}, out.origin) > kRadarMetres) continue;
        out.npcs.push_back(
            {out.ToScreen(at), FactionColour(FactionOf(world, npc.transform->gameObject()))});
    }
}

}  // namespace fps
