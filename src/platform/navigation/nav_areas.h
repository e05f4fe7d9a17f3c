#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/navigation/nav_geometry.h"
#include "platform/navigation/nav_mesh.h"

namespace fps {

class GameObject;
class NavMeshSurface;
class World;

/// A part of a scene that is baked and walked on its own, a level's area: its own colliders and
/// whatever colliders outside every area reach into it (the floor the levels share), cut to its
/// extent. A scene whose surface names no areas is one area, baked whole.
struct NavArea {
    /// The area object's name ("Level3"), the joined areas' names with '+' between, or the
    /// surface object's name for a whole scene.
    std::string name;
    std::vector<const GameObject*> roots;  ///< empty for a whole scene
    NavBakeArea bounds;  ///< the area's colliders' extent and the margin (roots set)

    bool wholeScene() const { return roots.empty(); }
};

/// The areas of `surface`: the active children of its `areas` object that hold level geometry,
/// in scene order, those of `joinedAreas` made one area (where the first of them stands); or,
/// when it names none (or none of them is active), the whole scene.
std::vector<NavArea> FindNavAreas(const World& world, const NavMeshSurface& surface);

/// The area a need at `position` falls in: the one whose extent holds it, else the nearest.
std::size_t AreaAt(const std::vector<NavArea>& areas, Vec3 position);

/// The level geometry an area's mesh is baked from, and the hash of all that decides the bake:
/// that geometry, the surface's settings, the extent and the baker's version.
struct NavAreaSource {
    NavGeometry geometry;
    std::uint64_t hash = 0;
};
NavAreaSource CollectAreaSource(const World& world, const NavMeshSurface& surface,
                                const std::vector<NavArea>& areas, std::size_t index);

/// Bakes the area from its source; null with `error` when it cannot be baked.
std::unique_ptr<NavMesh> BakeArea(const NavMeshSurface& surface, const NavArea& area,
                                  const NavAreaSource& source, std::string& error);

/// Where the baked mesh of `area` in `scene` is kept under the content folder:
/// "navmesh/<scene>/<area>.navmesh", names kept to letters, digits, '-', '_' and '.'.
std::string NavMeshFilePath(const std::string& contentDir, const std::string& scene,
                            const NavArea& area);

}  // namespace fps
