/*
 * Turns level triangles into a one-tile Detour navigation mesh and pairs it with the object that
 * searches it. Build checks the settings, the area and the geometry, then runs the Recast steps in
 * a fixed order: voxels, walkable spans, regions, outlines, polygons, height detail. Each step
 * reads what earlier ones left. The packed tile goes to FromDetourData, which also serves FromTile
 * and joins mesh and query into a NavMesh. A failure comes back as a null pointer with the reason
 * in `error`.
 */
#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/navigation/nav_mesh.h"

namespace fps {

// Nearest hands a dtPolyRef back as a NavPolygonId, so a Detour built with 64-bit refs would lose
// bits in that conversion.
static_assert(sizeof(dtPolyRef) == sizeof(NavPolygonId), "Detour must use 32-bit polygon refs");

namespace {

// A single tile this many voxels on a side is already minutes of baking and hundreds of MB.
constexpr long long kMaxCells = 4096LL * 4096LL;
// Detour indexes a tile's vertices with 16 bits.
constexpr int kMaxTileVertices = 0xFFFF;
// Detour's tile builder refuses polygons with more corners than DT_VERTS_PER_POLYGON, which is 6,
// so this cannot be raised on its own.
constexpr int kVerticesPerPolygon = 6;
// The size of the query's node pool. A search that runs out of nodes ends at the best polygon
// found so far.
constexpr int kSearchNodes = 2048;
// Detour's default filter passes a polygon only if it has a flag set, so this must not be zero.
constexpr unsigned short kWalkableFlag = 1;

/// Keeps Recast's last error so a failed step can say why.
class BuildContext final : public rcContext {
public:
    // rcContext forwards messages to doLog only while logging is enabled.
    BuildContext() : rcContext(true) {}
    std::string lastError;

protected:
    // A later error replaces an earlier one, and warnings and progress messages are dropped. The
    // text is copied because Recast formats it in a buffer of its own.
    void doLog(const rcLogCategory category, const char* message, const int length) override {
        if (category == RC_LOG_ERROR) lastError.assign(message, static_cast<std::size_t>(length));
    }
};

// Recast's objects come from its own allocator and must go back through the matching free
// function, not `delete`. With these deleters in a unique_ptr, every early return in Build
// releases what was made so far.
struct FreeHeightfield {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct FreeCompact {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct FreeContours {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct FreePolyMesh {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct FreeDetail {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Returns an empty string when the geometry can be baked, otherwise the first problem found. The
// counts are checked before the loops because Build later casts them to int, the type Recast
// takes.
std::string CheckInput(std::span<const Vec3> vertices, std::span<const int> triangles) {
    if (triangles.size() % 3 != 0) {
        return std::to_string(triangles.size()) + " triangle indices, not a multiple of three";
    }
    if (vertices.empty() || triangles.empty()) return "no geometry to walk on";
    if (vertices.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        triangles.size() / 3 > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return "too much geometry for one mesh";
    }
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Vec3& v = vertices[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            return "vertex " + std::to_string(i) + " is not a finite point";
        }
    }
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        int index = triangles[i];
        // The sign is tested first, since a negative index cast to size_t would become a huge
        // number. Recast itself does not check indices, so a bad one would read outside the vertex
        // array.
        if (index < 0 || static_cast<std::size_t>(index) >= vertices.size()) {
            // Three indices make a triangle, so a bad entry at position 7 is reported as triangle
            // 2.
            return "triangle " + std::to_string(i / 3) + " names vertex " + std::to_string(index) +
                   " of " + std::to_string(vertices.size());
        }
    }
    return {};
}

// Converts metres to the cell counts Recast works in and fixes the bounds of the voxel field. It
// divides by both cell sizes, so the settings must have passed Check.
rcConfig ConfigFor(const NavMeshBuildSettings& s, const float* verts, int vertexCount,
                   const NavBakeArea* area) {
    rcConfig config{};
    config.cs = s.cellSize;
    config.ch = s.cellHeight;
    config.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding goes against the agent: height and radius up, climb down. With cells 0.2 wide and
    // 0.1 high, a radius of 0.5 becomes 3 cells, a height of 1.85 becomes 19 and a climb of 0.45
    // becomes 4.
    config.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    config.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    config.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    // Recast takes this in cells: 12 m is 60 cells of 0.2 m.
    config.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    config.maxSimplificationError = 1.3f;
    // Region sizes count cells, so their real area follows the cell size: at 0.2 m, 64 cells are
    // 2.56 square metres and 400 are 16.
    config.minRegionArea = 8 * 8;
    config.mergeRegionArea = 20 * 20;
    config.maxVertsPerPoly = kVerticesPerPolygon;
    // The detail settings are world distances, unlike the cell counts above: 1.2 m between samples
    // at cells of 0.2 m.
    config.detailSampleDist = 6.0f * s.cellSize;
    config.detailSampleMaxError = s.cellHeight;
    rcCalcBounds(verts, vertexCount, config.bmin, config.bmax);
    // Room above the highest floor for the agent to stand in, and a cell around the sides, so
    // that flat or thin geometry still spans a voxel field (Recast fails on an empty one). The
    // grid is aligned to whole cells of the world, so a wall's edge on the mesh does not shift
    // with the extent of the rest of the level.
    config.bmax[1] += s.agentHeight;
    if (area) {
        // Recast rasterizes only what lies inside the field: the rest of a shared floor drops out
        config.bmin[0] = std::max(config.bmin[0], area->minX);
        config.bmin[2] = std::max(config.bmin[2], area->minZ);
        config.bmax[0] = std::min(config.bmax[0], area->maxX);
        config.bmax[2] = std::min(config.bmax[2], area->maxZ);
    }
    for (int axis : {0, 2}) {
        // Rounds outward to a whole cell, then adds one more. With cells of 0.2, a range of -3.05
        // to 3.05 becomes -3.4 to 3.4, which is 34 cells. This comes after the clip to the area,
        // so the field reaches slightly past the area's edge.
        config.bmin[axis] = (std::floor(config.bmin[axis] / s.cellSize) - 1.0f) * s.cellSize;
        config.bmax[axis] = (std::ceil(config.bmax[axis] / s.cellSize) + 1.0f) * s.cellSize;
    }
    return config;
}

}  // namespace

// Returns an empty string when the settings are usable, otherwise a message naming the first bad
// field. Build and FromTile both call it before anything else.
std::string NavMeshBuildSettings::Check() const {
    auto bad = [](const char* field, float value, const char* limit) {
        return std::string(field) + " is " + std::to_string(value) + ", must be " + limit;
    };
    // The condition is written as a negated "good" test because any comparison with NaN is false,
    // so NaN is refused along with zero, negative and infinite values.
    if (!(cellSize > 0 && std::isfinite(cellSize))) return bad("cellSize", cellSize, "> 0");
    if (!(cellHeight > 0 && std::isfinite(cellHeight))) return bad("cellHeight", cellHeight, "> 0");
    if (!(agentRadius >= 0 && std::isfinite(agentRadius)))
        return bad("agentRadius", agentRadius, ">= 0");
    if (agentRadius / cellSize >= 254) return bad("agentRadius", agentRadius, "< 254 cells");
    if (!(agentHeight > 0 && std::isfinite(agentHeight)))
        return bad("agentHeight", agentHeight, "> 0");
    if (!(agentMaxClimb >= 0 && std::isfinite(agentMaxClimb)))
        return bad("agentMaxClimb", agentMaxClimb, ">= 0");
    // No isfinite is needed here, as the two bounds already exclude infinities and NaN.
    if (!(agentMaxSlope >= 0 && agentMaxSlope < 90))
        return bad("agentMaxSlope", agentMaxSlope, "in [0, 90)");
    return {};
}

// Runs the whole bake in one call. `error` is overwritten by the checks, so it is empty after a
// successful bake whatever it held before.
std::unique_ptr<NavMesh> NavMesh::Build(std::span<const Vec3> vertices,
                                        std::span<const int> triangles,
                                        const NavMeshBuildSettings& settings, std::string& error,
                                        const NavBakeArea* area) {
    if (error = settings.Check(); !error.empty()) return nullptr;
    // Equal edges are accepted, since ConfigFor widens them to whole cells. The negated form also
    // refuses NaN edges.
    if (area && !(area->minX <= area->maxX && area->minZ <= area->maxZ)) {
        error = "the area to bake is empty";
        return nullptr;
    }
    if (error = CheckInput(vertices, triangles); !error.empty()) return nullptr;

    // Recast reads vertices as one flat float array, which works only while Vec3 is three floats
    // with no padding.
    static_assert(sizeof(Vec3) == 3 * sizeof(float));
    const float* verts = &vertices[0].x;
    const int vertexCount = static_cast<int>(vertices.size());
    const int triangleCount = static_cast<int>(triangles.size() / 3);
    rcConfig config = ConfigFor(settings, verts, vertexCount, area);
    rcCalcGridSize(config.bmin, config.bmax, config.cs, &config.width, &config.height);
    // The product is taken in 64 bits, because a field of 100000 by 100000 cells would already
    // overflow an int. At cells of 0.2 m the limit is a square of about 819 m.
    if (static_cast<long long>(config.width) * config.height > kMaxCells) {
        error = "the geometry spans " + std::to_string(config.bmax[0] - config.bmin[0]) + " by " +
                std::to_string(config.bmax[2] - config.bmin[2]) + " m, too large for cells of " +
                std::to_string(config.cs) + " m";
        return nullptr;
    }

    BuildContext context;
    // Reads the context when called, so the message carries the latest error Recast logged, if
    // there was one.
    auto failed = [&](const char* step) {
        error = std::string(step) + " failed" +
                (context.lastError.empty() ? "" : ": " + context.lastError);
        return nullptr;
    };

    std::unique_ptr<rcHeightfield, FreeHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&context, *solid, config.width, config.height, config.bmin,
                                       config.bmax, config.cs, config.ch)) {
        return failed("allocating the voxel field");
    }
    // Triangles start out unwalkable, and the marking below raises those whose normal points up
    // steeply enough. The winding therefore matters: a triangle facing down stays unwalkable.
    // Unwalkable triangles are still rasterized, so they stand as obstacles.
    std::vector<unsigned char> areas(static_cast<std::size_t>(triangleCount), RC_NULL_AREA);
    rcMarkWalkableTriangles(&context, config.walkableSlopeAngle, verts, vertexCount,
                            triangles.data(), triangleCount, areas.data());
    if (!rcRasterizeTriangles(&context, verts, vertexCount, triangles.data(), areas.data(),
                              triangleCount, *solid, config.walkableClimb)) {
        return failed("rasterizing the triangles");
    }
    // The order counts. The first filter makes low obstacles such as kerbs walkable again, which
    // could undo the ledge filter if it ran later. The other two then remove ledges and spots with
    // too little headroom.
    rcFilterLowHangingWalkableObstacles(&context, config.walkableClimb, *solid);
    rcFilterLedgeSpans(&context, config.walkableHeight, config.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&context, config.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, FreeCompact> compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&context, config.walkableHeight,
                                               config.walkableClimb, *solid, *compact)) {
        return failed("compacting the voxel field");
    }
    // The compact field holds what the remaining steps need, so the larger voxel field is released
    // early to keep peak memory down.
    solid.reset();
    // Pulls the walkable area back from walls and edges, so that the paths can later treat the
    // agent as a point.
    if (config.walkableRadius > 0 &&
        !rcErodeWalkableArea(&context, config.walkableRadius, *compact)) {
        return failed("keeping the agent radius from walls");
    }
    // Regions are grown from the distance field, so it has to be built first. The border size is 0
    // because a single tile has no neighbours to match.
    if (!rcBuildDistanceField(&context, *compact) ||
        !rcBuildRegions(&context, *compact, 0, config.minRegionArea, config.mergeRegionArea)) {
        return failed("dividing the walkable area into regions");
    }

    std::unique_ptr<rcContourSet, FreeContours> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&context, *compact, config.maxSimplificationError,
                                      config.maxEdgeLen, *contours)) {
        return failed("tracing the region outlines");
    }
    // An empty result is no error to Recast, so it is reported separately, with the agent's size
    // as a hint to the cause.
    auto nothingWalkable = [&] {
        error = "nothing in " + std::to_string(triangleCount) +
                " triangles is walkable for an agent of radius " +
                std::to_string(settings.agentRadius) + " m and height " +
                std::to_string(settings.agentHeight) + " m";
        return nullptr;
    };
    if (contours->nconts == 0) return nothingWalkable();
    std::unique_ptr<rcPolyMesh, FreePolyMesh> polygons(rcAllocPolyMesh());
    if (!polygons || !rcBuildPolyMesh(&context, *contours, config.maxVertsPerPoly, *polygons)) {
        return failed("building the polygons");
    }
    if (polygons->npolys == 0) return nothingWalkable();
    // Index 0xFFFF marks an unused corner in Recast's polygons, so 65534 vertices are the most
    // that pass.
    if (polygons->nverts >= kMaxTileVertices) {
        error = std::to_string(polygons->nverts) +
                " mesh vertices, more than one tile holds; use larger cells";
        return nullptr;
    }
    // Samples heights from the compact field, which is why that field has to live until here.
    std::unique_ptr<rcPolyMeshDetail, FreeDetail> detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&context, *polygons, *compact, config.detailSampleDist,
                                          config.detailSampleMaxError, *detail)) {
        return failed("fitting the polygons to the ground");
    }
    // Recast leaves the flags at zero, and the query filter would then skip every polygon.
    for (int i = 0; i < polygons->npolys; ++i) {
        if (polygons->areas[i] == RC_WALKABLE_AREA) polygons->flags[i] = kWalkableFlag;
    }

    // Zeroed fields mean no off-mesh links and a tile at grid position 0, 0.
    dtNavMeshCreateParams params{};
    params.verts = polygons->verts;
    params.vertCount = polygons->nverts;
    params.polys = polygons->polys;
    params.polyAreas = polygons->areas;
    params.polyFlags = polygons->flags;
    params.polyCount = polygons->npolys;
    params.nvp = polygons->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // Detour wants the agent's size in metres, so these come from the settings and not from the
    // rounded cell counts in `config`.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentMaxClimb;
    rcVcopy(params.bmin, polygons->bmin);
    rcVcopy(params.bmax, polygons->bmax);
    params.cs = config.cs;
    params.ch = config.ch;
    // The tree lets nearest-polygon searches skip most of a large tile.
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "packing the polygons into a Detour tile failed";
        return nullptr;
    }
    // Ownership of `data` passes on here, on failure too, so it must not be freed afterwards.
    return FromDetourData(data, size, settings, error);
}

// Takes ownership of `data`, which must come from dtAlloc, since Detour releases it with dtFree.
std::unique_ptr<NavMesh> NavMesh::FromDetourData(unsigned char* data, int size,
                                                 const NavMeshBuildSettings& settings,
                                                 std::string& error) {
    dtNavMesh* mesh = dtAllocNavMesh();
    // A failed init has not taken over the data, so it is freed by hand. After a successful one
    // the flag makes the mesh its owner, and the next error path frees only the mesh.
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        dtFreeNavMesh(mesh);
        error = "Detour refused the tile";
        return nullptr;
    }
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(mesh, kSearchNodes))) {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        error = "allocating the path search failed";
        return nullptr;
    }
    // Through a const pointer, because Detour's non-const getTile is private. A mesh initialised
    // from one tile keeps it at index 0.
    const int polygonCount = static_cast<const dtNavMesh*>(mesh)->getTile(0)->header->polyCount;
    return std::unique_ptr<NavMesh>(new NavMesh(mesh, query, settings, polygonCount));
}

// A view into the mesh's own memory, valid as long as this NavMesh lives. Detour wrote its polygon
// links into this block when the tile was added, and it builds them afresh on the next load.
std::span<const unsigned char> NavMesh::tileData() const {
    const dtMeshTile* tile = static_cast<const dtNavMesh*>(mesh_)->getTile(0);
    return {tile->data, static_cast<std::size_t>(tile->dataSize)};
}

// Takes ownership of both pointers, and the destructor frees them.
NavMesh::NavMesh(dtNavMesh* mesh, dtNavMeshQuery* query, const NavMeshBuildSettings& settings,
                 int polygonCount)
    : mesh_(mesh), query_(query), settings_(settings), polygonCount_(polygonCount) {}

NavMesh::~NavMesh() {
    // The query keeps a pointer to the mesh, so it goes first.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

}  // namespace fps
