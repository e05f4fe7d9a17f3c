/*
 * Answers questions about a built mesh: the nearest point, a path between two points, and a
 * straight walk along the ground. Nearest is the base of the rest: it snaps a world position to a
 * polygon and a point on it, and Detour's searches start from that pair. All of them go through
 * the one query object in `query_`, whose search state each path search overwrites.
 */
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <array>
#include <cfloat>

#include "platform/navigation/nav_mesh.h"

namespace fps {

namespace {

// Paths longer than this many polygons end early (partial); a single-tile level stays well under.
constexpr int kMaxPathPolygons = 512;
constexpr int kMaxCorners = 256;

// Gives Detour the three floats it expects. It relies on Vec3 being tightly packed, which Build
// asserts.
const float* Floats(const Vec3& v) {
    return &v.x;
}
float* Floats(Vec3& v) {
    return &v.x;
}

/// Every walkable polygon: the bake marks no other kinds of ground.
const dtQueryFilter& WalkableGround() {
    static const dtQueryFilter filter;
    return filter;
}

}  // namespace

// Returns 0 when no polygon is within `maxDistance`, and then leaves `point` as it was.
NavPolygonId NavMesh::Nearest(Vec3 position, float maxDistance, Vec3* point) {
    // The negated test refuses NaN as well as negative distances.
    if (!(maxDistance >= 0)) return 0;
    const Vec3 halfExtents(maxDistance);
    dtPolyRef polygon = 0;
    Vec3 nearest(0.0f);
    // Detour reports success with polygon 0 when the box holds none, so both are tested.
    if (dtStatusFailed(query_->findNearestPoly(Floats(position), Floats(halfExtents),
                                               &WalkableGround(), &polygon, Floats(nearest))) ||
        polygon == 0) {
        return 0;
    }
    // the search box reaches further along its diagonals than the distance asked for
    if (glm::distance(position, nearest) > maxDistance) return 0;
    if (point) *point = nearest;
    return polygon;
}

// The reported normal is straight up whatever the slope. On a miss `hit` is reset, so it holds
// nothing from an earlier call.
bool NavMesh::SamplePosition(Vec3 position, float maxDistance, NavMeshHit* hit) {
    Vec3 nearest(0.0f);
    bool found = Nearest(position, maxDistance, &nearest) != 0;
    if (hit) {
        *hit = NavMeshHit{};
        if (found) *hit = {nearest, math::kUp, glm::distance(position, nearest), true};
    }
    return found;
}

// Works in two stages: findPath gives the chain of polygons, then findStraightPath pulls a line
// tight through it and returns its corners. Both ends are first snapped to the mesh within
// `reach`, so the path starts at the snapped point and not at `from`.
NavPathStatus NavMesh::FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners, float reach) {
    corners.clear();
    Vec3 start(0.0f), end(0.0f);
    dtPolyRef startPolygon = Nearest(from, reach, &start);
    dtPolyRef endPolygon = Nearest(to, reach, &end);
    if (!startPolygon || !endPolygon) return NavPathStatus::Invalid;

    std::array<dtPolyRef, kMaxPathPolygons> path{};
    int pathCount = 0;
    dtStatus status =
        query_->findPath(startPolygon, endPolygon, Floats(start), Floats(end), &WalkableGround(),
                         path.data(), &pathCount, kMaxPathPolygons);
    if (dtStatusFailed(status) || pathCount == 0) return NavPathStatus::Invalid;
    // A destination that cannot be reached and a chain cut off at kMaxPathPolygons both end on
    // another polygon than the one asked for.
    bool partial = path[static_cast<std::size_t>(pathCount - 1)] != endPolygon;
    if (partial) {
        // walk to the point of the last reachable polygon nearest to the destination
        Vec3 wanted = end;
        query_->closestPointOnPoly(path[static_cast<std::size_t>(pathCount - 1)], Floats(wanted),
                                   Floats(end), nullptr);
    }
    std::array<float, kMaxCorners * 3> points{};
    int cornerCount = 0;
    if (dtStatusFailed(query_->findStraightPath(Floats(start), Floats(end), path.data(), pathCount,
                                                points.data(), nullptr, nullptr, &cornerCount,
                                                kMaxCorners))) {
        return NavPathStatus::Invalid;
    }
    corners.reserve(static_cast<std::size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i) {
        const float* p = &points[static_cast<std::size_t>(i) * 3];
        corners.emplace_back(p[0], p[1], p[2]);
    }
    return partial || dtStatusDetail(status, DT_PARTIAL_RESULT) ? NavPathStatus::Partial
                                                                : NavPathStatus::Complete;
}

// True means an edge of the mesh stopped the ray. False covers a clear way, but also a start off
// the mesh or a failed search, and in those two cases `hit` stays at its default.
bool NavMesh::Raycast(Vec3 from, Vec3 to, NavMeshHit* hit, float reach) {
    if (hit) *hit = NavMeshHit{};
    Vec3 start(0.0f);
    dtPolyRef startPolygon = Nearest(from, reach, &start);
    if (!startPolygon) return false;
    float t = FLT_MAX;
    Vec3 normal(0.0f);
    std::array<dtPolyRef, kMaxPathPolygons> visited{};
    int visitedCount = 0;
    if (dtStatusFailed(query_->raycast(startPolygon, Floats(start), Floats(to), &WalkableGround(),
                                       &t, Floats(normal), visited.data(), &visitedCount,
                                       kMaxPathPolygons))) {
        return false;
    }
    // Detour sets `t` to the fraction of the way at the hit, or to FLT_MAX when the end was
    // reached. From x = 0 to x = 10, a `t` of 0.3 stops at x = 3.
    bool blocked = t <= 1.0f;
    if (hit) {
        const Vec3 reached = blocked ? start + (to - start) * t : to;
        Vec3 stop = reached;
        // the ray runs in the ground plane; its height comes from the last polygon it crossed
        if (visitedCount > 0) {
            query_->closestPointOnPoly(visited[static_cast<std::size_t>(visitedCount - 1)],
                                       Floats(reached), Floats(stop), nullptr);
        }
        *hit = {stop, blocked ? normal : Vec3(0.0f), glm::distance(start, stop), blocked};
    }
    return blocked;
}

}  // namespace fps
