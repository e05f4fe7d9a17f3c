#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace fps {

/// How a navigation mesh is cut from level geometry. The mesh keeps `agentRadius` away from
/// walls and leaves out places lower than `agentHeight`, so agents wider or taller than the
/// bake clip corners or squeeze under overhangs.
struct NavMeshBuildSettings {
    float cellSize = 0.2f;        ///< metres across a voxel, > 0; at most half the agent radius
    float cellHeight = 0.1f;      ///< metres, > 0
    float agentRadius = 0.5f;     ///< metres, >= 0
    float agentHeight = 2.0f;     ///< metres, > 0
    float agentMaxClimb = 0.4f;   ///< metres, >= 0: the highest step walked up or down
    float agentMaxSlope = 45.0f;  ///< degrees, [0, 90): the steepest walkable ground

    /// Empty when a mesh can be built with these; otherwise what is wrong, naming the field.
    std::string Check() const;
};

/// The part of the ground plane a bake covers, in metres of world x and z (min <= max); what
/// lies outside is left out of the mesh, so a level cut from a large floor walks only itself.
struct NavBakeArea {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
};

/// What a probe of the mesh found.
struct NavMeshHit {
    Vec3 position{0.0f};  ///< on the mesh
    Vec3 normal{0.0f};    ///< a raycast's wall (horizontal); up for a sample
    float distance = 0;   ///< metres from the probe, or along the ray
    bool hit = false;
};

enum class NavPathStatus {
    Complete,  ///< reaches the destination
    Partial,   ///< ends at the reachable point nearest to it
    Invalid,   ///< no start or no end on the mesh
};

/// A polygon of a mesh; 0 is none. Only meaningful with the mesh it came from.
using NavPolygonId = std::uint32_t;

/// A walkable surface baked with Recast from triangles in world space, as a single Detour tile,
/// and the searches over it. Queries share the mesh's one search state: main thread only, and
/// nothing they return points into the mesh.
class NavMesh {
public:
    /// Bakes a mesh from `triangles` (three indices into `vertices` each). A triangle's walkable
    /// side is the one its corners run clockwise from (the engine's front face); its back still
    /// blocks. Null, with `error` saying what and where, when the input or the settings are bad
    /// or nothing in it is walkable. With `area`, only that part of the ground is baked.
    static std::unique_ptr<NavMesh> Build(std::span<const Vec3> vertices,
                                          std::span<const int> triangles,
                                          const NavMeshBuildSettings& settings, std::string& error,
                                          const NavBakeArea* area = nullptr);
    /// A mesh from the tile a bake made (`tileData()`), as read back from a file baked with the
    /// same `settings`. The tile is checked whole first (counts, sizes, every index), so a
    /// damaged one is refused with `error` saying what is wrong rather than read past its end.
    static std::unique_ptr<NavMesh> FromTile(std::span<const unsigned char> tile,
                                             const NavMeshBuildSettings& settings,
                                             std::string& error);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    const NavMeshBuildSettings& settings() const { return settings_; }
    int polygonCount() const { return polygonCount_; }

    /// The on-mesh test: the point of the mesh nearest to `position`, when one lies within
    /// `maxDistance` metres.
    bool SamplePosition(Vec3 position, float maxDistance, NavMeshHit* hit = nullptr);
    /// The corners of the shortest walk from `from` to `to` (both ends included), each end taken
    /// to the mesh within `reach` metres. An unreachable destination gives a partial path.
    NavPathStatus FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners, float reach = 2.0f);
    /// Walks a straight line over the mesh from `from` (on it within `reach`) towards `to`; true
    /// when an edge of the mesh stops it first, with `hit` at that edge.
    bool Raycast(Vec3 from, Vec3 to, NavMeshHit* hit = nullptr, float reach = 2.0f);

    /// The polygon nearest to `position` within `maxDistance`, and the point on it; 0 if none.
    NavPolygonId Nearest(Vec3 position, float maxDistance, Vec3* point);
    /// The mesh as Detour holds it, the bytes a file keeps; valid while the mesh lives.
    std::span<const unsigned char> tileData() const;
    /// For the crowd, which keeps its own searches over the same mesh.
    dtNavMesh& detourMesh() { return *mesh_; }

private:
    /// Takes `data` (from dtAlloc) whatever happens.
    static std::unique_ptr<NavMesh> FromDetourData(unsigned char* data, int size,
                                                   const NavMeshBuildSettings& settings,
                                                   std::string& error);
    NavMesh(dtNavMesh* mesh, dtNavMeshQuery* query, const NavMeshBuildSettings& settings,
            int polygonCount);

    dtNavMesh* mesh_;
    dtNavMeshQuery* query_;
    NavMeshBuildSettings settings_;
    int polygonCount_;
};

}  // namespace fps
