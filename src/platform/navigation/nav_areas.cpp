/*
 * Turns the colliders under a NavMeshSurface into one baked mesh per area. FindNavAreas makes the
 * list of areas with their extents, and the indices AreaAt returns and CollectAreaSource takes
 * refer to that same list. CollectAreaSource gathers one area's triangles and hashes them with all
 * else that decides the bake; BakeArea then builds the mesh from that source. An area without
 * roots stands for the whole scene, and its bounds are not read.
 */
#include "platform/navigation/nav_areas.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_hash.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/physics/collider.h"

namespace fps {

namespace {

// Changes with anything in the bake that the settings and geometry do not show (the Recast
// configuration, the tile layout), so every mesh baked before reads as stale.
constexpr std::uint32_t kBakeVersion = 1;
// Positions enter the hash rounded to this many steps a metre: the last bits of a transform's
// float maths may differ between builds, and no bake can see a tenth of a millimetre.
constexpr double kHashSteps = 8192.0;

bool IsNavCollider(const Collider& collider, LayerMask mask) {
    return collider.enabled() && !collider.isDestroyed() && !collider.isTrigger &&
           mask.Contains(collider.gameObject().layer());
}

/// The area `object` lies under, or -1.
int AreaOf(const GameObject& object, const std::vector<NavArea>& areas) {
    // The walk starts at the object itself, so a collider placed directly on an area's root
    // belongs to that area.
    for (const GameObject* at = &object; at; at = at->parent()) {
        for (std::size_t i = 0; i < areas.size(); ++i) {
            if (std::find(areas[i].roots.begin(), areas[i].roots.end(), at) != areas[i].roots.end())
                return static_cast<int>(i);
        }
    }
    return -1;
}

// Matches by object, not by name; an entry whose Ref yields null matches nothing.
bool IsJoined(const NavMeshSurface& surface, const GameObject& area) {
    return std::any_of(surface.joinedAreas.begin(), surface.joinedAreas.end(),
                       [&area](const Ref<GameObject>& joined) { return joined.Get() == &area; });
}

NavBakeArea ExtentOf(const NavGeometry& geometry, std::size_t firstVertex) {
    // Starts inside out, so the first vertex sets all four sides. With no vertices from
    // `firstVertex` on it stays inside out, and Overlap then finds it touching no real extent.
    NavBakeArea extent{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                       std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (std::size_t i = firstVertex; i < geometry.vertices.size(); ++i) {
        const Vec3& v = geometry.vertices[i];
        extent.minX = std::min(extent.minX, v.x);
        extent.minZ = std::min(extent.minZ, v.z);
        extent.maxX = std::max(extent.maxX, v.x);
        extent.maxZ = std::max(extent.maxZ, v.z);
    }
    return extent;
}

// Height plays no part, and edges that merely touch count: x from 0 to 10 overlaps x from 10 to 20
// when their z ranges meet too.
bool Overlap(const NavBakeArea& a, const NavBakeArea& b) {
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minZ <= b.maxZ && b.minZ <= a.maxZ;
}

// Nought inside the extent or on its edge, else the flat distance to its nearest point. For an
// extent of 0 to 10 both ways and a point at x 13, z 14, dx is 3 and dz is 4, which gives 5.
float DistanceOutside(const NavBakeArea& area, Vec3 p) {
    const float dx = std::max({area.minX - p.x, 0.0f, p.x - area.maxX});
    const float dz = std::max({area.minZ - p.z, 0.0f, p.z - area.maxZ});
    return std::sqrt(dx * dx + dz * dz);
}

std::vector<Collider*> NavColliders(const World& world, LayerMask mask) {
    std::vector<Collider*> colliders;
    world.FindObjectsOfType(colliders);
    std::erase_if(colliders, [mask](const Collider* c) { return !IsNavCollider(*c, mask); });
    return colliders;
}

std::string FileName(const std::string& name) {
    std::string safe = name;
    for (char& c : safe) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!plain) c = '_';
    }
    // A leading '_' keeps an empty name from giving a bare extension, and names such as ".." from
    // being read as a folder.
    if (safe.empty() || safe.front() == '.') safe.insert(safe.begin(), '_');
    return safe;
}

}  // namespace

std::vector<NavArea> FindNavAreas(const World& world, const NavMeshSurface& surface) {
    std::vector<NavArea> areas;
    int joined = -1;  // the area the joined ones make, once the first of them is met
    // With no parent object, or an inactive one, the list stays empty and the fallback at the end
    // makes the whole scene one area.
    if (const GameObject* parent = surface.areas.Get(); parent && parent->activeInHierarchy()) {
        for (const GameObject* child : parent->children()) {
            if (!child->activeInHierarchy()) continue;
            if (!IsJoined(surface, *child)) {
                areas.push_back({child->name(), {child}, {}});
            } else if (joined < 0) {
                // Kept as an index, not a pointer, because later push_backs may move the vector's
                // elements.
                joined = static_cast<int>(areas.size());
                areas.push_back({child->name(), {child}, {}});
            } else {
                NavArea& compound = areas[static_cast<std::size_t>(joined)];
                // Joining Level1 and Level2 gives "Level1+Level2"; the name also decides the
                // mesh's file, so joining or reordering areas changes where it is kept.
                compound.name += "+" + child->name();
                compound.roots.push_back(child);
            }
        }
    }
    // each area's extent is that of its own level geometry
    std::vector<NavGeometry> own(areas.size());
    // One pass over the colliders fills every area's geometry. Colliders under no area are skipped
    // here, so a shared floor does not stretch the extents.
    for (Collider* collider : NavColliders(world, surface.layerMask)) {
        const int area = AreaOf(collider->gameObject(), areas);
        if (area >= 0) AppendCollider(*collider, own[static_cast<std::size_t>(area)]);
    }
    std::vector<NavArea> withGeometry;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        // An area without geometry has no extent to cut a bake to, so it is dropped; indices into
        // `areas` and `withGeometry` can differ from here on.
        if (own[i].vertices.empty()) continue;
        NavArea area = areas[i];
        area.bounds = ExtentOf(own[i], 0);
        // A negative margin counts as nought, so the extent never shrinks below the geometry.
        const float margin = std::max(surface.areaMargin, 0.0f);
        area.bounds.minX -= margin;
        area.bounds.minZ -= margin;
        area.bounds.maxX += margin;
        area.bounds.maxZ += margin;
        withGeometry.push_back(std::move(area));
    }
    // Also reached when areas were named but none held geometry. The result thus has at least one
    // entry, which AreaAt relies on for its index to be valid.
    if (withGeometry.empty()) withGeometry.push_back({surface.gameObject().name(), {}, {}});
    return withGeometry;
}

std::size_t AreaAt(const std::vector<NavArea>& areas, Vec3 position) {
    std::size_t nearest = 0;
    float nearestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = 0; i < areas.size(); ++i) {
        if (areas[i].wholeScene()) return i;
        const float distance = DistanceOutside(areas[i].bounds, position);
        // Strictly less, so where extents overlap and both distances are nought, the earlier area
        // wins.
        if (distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return nearest;
}

// Needs the whole list, not just the one area, to tell a collider that another area owns from one
// that nobody owns.
NavAreaSource CollectAreaSource(const World& world, const NavMeshSurface& surface,
                                const std::vector<NavArea>& areas, std::size_t index) {
    NavAreaSource source;
    NavGeometry& geometry = source.geometry;
    const NavArea& area = areas[index];
    for (Collider* collider : NavColliders(world, surface.layerMask)) {
        // The sizes before the append mark where this collider's data begins, so it can be
        // measured alone and taken out again.
        const std::size_t first = geometry.vertices.size();
        const std::size_t firstTriangle = geometry.triangles.size();
        if (!area.wholeScene()) {
            const int owner = AreaOf(collider->gameObject(), areas);
            // Another area's collider stays out even where it reaches into this extent.
            if (owner >= 0 && owner != static_cast<int>(index)) continue;
            if (!AppendCollider(*collider, geometry)) continue;
            // what belongs to no area counts where it reaches into this one
            if (owner < 0 && !Overlap(ExtentOf(geometry, first), area.bounds)) {
                // Vertices and triangles are cut back together; leftovers of either would enter
                // both the bake and the hash.
                geometry.vertices.resize(first);
                geometry.triangles.resize(firstTriangle);
                continue;
            }
        } else if (!AppendCollider(*collider, geometry)) {
            continue;
        }
        ++geometry.colliderCount;
    }

    NavHash hash;
    hash.AddValue(kBakeVersion);
    const NavMeshBuildSettings settings = surface.Settings();
    // Settings are hashed unrounded, so the smallest change to one makes the baked file stale.
    for (float value : {settings.cellSize, settings.cellHeight, settings.agentRadius,
                        settings.agentHeight, settings.agentMaxClimb, settings.agentMaxSlope}) {
        hash.AddValue(value);
    }
    auto addRounded = [&hash](float value) {
        // For example, 1.5 becomes 12288, while 1.0 and 1.00001 both become 8192 and hash alike.
        hash.AddValue(static_cast<std::int64_t>(std::llround(double(value) * kHashSteps)));
    };
    // Tells a whole-scene bake from a cut one even when their geometry is the same.
    hash.AddValue(!area.wholeScene());
    if (!area.wholeScene()) {
        for (float value : {area.bounds.minX, area.bounds.minZ, area.bounds.maxX, area.bounds.maxZ})
            addRounded(value);
    }
    hash.AddValue(geometry.vertices.size());
    for (const Vec3& v : geometry.vertices) {
        addRounded(v.x);
        addRounded(v.y);
        addRounded(v.z);
    }
    hash.Add(geometry.triangles.data(), geometry.triangles.size() * sizeof(int));
    source.hash = hash.value();
    return source;
}

std::unique_ptr<NavMesh> BakeArea(const NavMeshSurface& surface, const NavArea& area,
                                  const NavAreaSource& source, std::string& error) {
    // The null extent leaves a whole scene uncut.
    return NavMesh::Build(source.geometry.vertices, source.geometry.triangles, surface.Settings(),
                          error, area.wholeScene() ? nullptr : &area.bounds);
}

std::string NavMeshFilePath(const std::string& contentDir, const std::string& scene,
                            const NavArea& area) {
    // Only the scene and area names are cleaned: "Level1+Level2" is kept as
    // "Level1_Level2.navmesh".
    return contentDir + "/navmesh/" + FileName(scene) + "/" + FileName(area.name) + ".navmesh";
}

}  // namespace fps
