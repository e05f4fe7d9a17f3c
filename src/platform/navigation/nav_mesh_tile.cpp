/*
 * Rebuilds a mesh from the bytes of a saved tile. CheckTile first walks the bytes in the layout
 * Detour will assume and tests the counts, offsets and indices it would follow. FromTile then
 * copies the tile into Detour's own memory and hands it to FromDetourData, the same last step a
 * fresh bake takes.
 */
#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <cmath>
#include <cstring>

#include "platform/navigation/nav_mesh.h"

namespace fps {

namespace {

// More than a single tile of this engine's bakes ever holds; beyond it a count is damage.
constexpr int kMostItems = 1 << 20;

// One NaN or infinity makes it false, and a count of zero gives true.
bool Finite(const float* values, int count) {
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(values[i])) return false;
    }
    return true;
}

/// Detour trusts a tile completely: every count, offset and index is used as it stands. A tile
/// read from a file is therefore checked here against the layout Detour will give it, so that
/// nothing it holds points outside it. Empty when sound; otherwise what is wrong.
std::string CheckTile(std::span<const unsigned char> tile) {
    if (tile.size() < sizeof(dtMeshHeader)) return "shorter than a tile header";
    dtMeshHeader header;
    // Copied out rather than cast, because the span may start at any address. In a mesh file the
    // tile begins at byte 36.
    std::memcpy(&header, tile.data(), sizeof header);
    if (header.magic != DT_NAVMESH_MAGIC) return "not a Detour tile";
    if (header.version != DT_NAVMESH_VERSION)
        return "a Detour tile of version " + std::to_string(header.version) + ", not " +
               std::to_string(DT_NAVMESH_VERSION);
    const int counts[] = {header.polyCount,       header.vertCount,       header.maxLinkCount,
                          header.detailMeshCount, header.detailVertCount, header.detailTriCount,
                          header.bvNodeCount};
    // A negative count would become huge when converted to size_t below. The upper limit also
    // keeps the total size well inside an int, which FromTile needs for its cast.
    for (int count : counts) {
        if (count < 0 || count > kMostItems) return "a count out of range";
    }
    if (header.polyCount == 0) return "no polygons";
    if (header.offMeshConCount != 0) return "off-mesh links, which no bake makes";
    // Detour finds a polygon's detail by the polygon's own index, so the two lists must be equally
    // long.
    if (header.detailMeshCount != header.polyCount) return "detail meshes do not match polygons";
    if (!Finite(header.bmin, 3) || !Finite(header.bmax, 3) ||
        !(header.bvQuantFactor > 0 && std::isfinite(header.bvQuantFactor)))
        return "bounds that are not finite";

    // Follows the order in which Detour lays out a tile: header, vertices, polygons, links, detail
    // meshes, detail vertices, detail triangles, tree nodes. Swapping two calls would make the
    // reads below look in the wrong place.
    std::size_t offset = static_cast<std::size_t>(dtAlign4(sizeof(dtMeshHeader)));
    auto section = [&](std::size_t bytes) {
        const std::size_t at = offset;
        // Rounds up to a multiple of four, as Detour does: 13 bytes take up 16.
        offset += (bytes + 3) & ~std::size_t(3);
        return at;
    };
    const std::size_t vertsAt = section(sizeof(float) * 3 * header.vertCount);
    const std::size_t polysAt = section(sizeof(dtPoly) * header.polyCount);
    // Counted for its space alone, since Detour fills in the links itself when the tile is added.
    section(sizeof(dtLink) * header.maxLinkCount);
    const std::size_t detailMeshesAt = section(sizeof(dtPolyDetail) * header.detailMeshCount);
    const std::size_t detailVertsAt = section(sizeof(float) * 3 * header.detailVertCount);
    const std::size_t detailTrisAt = section(4 * header.detailTriCount);
    const std::size_t bvAt = section(sizeof(dtBVNode) * header.bvNodeCount);
    // An exact match refuses missing and surplus bytes alike, and it keeps the reads below inside
    // the tile.
    if (offset != tile.size())
        return std::to_string(tile.size()) + " bytes where its counts make " +
               std::to_string(offset);

    // Copies element `index` of the section at `at`. The element size comes from the type of
    // `out`, so that type must match the section.
    auto read = [&](auto& out, std::size_t at, int index) {
        std::memcpy(&out, tile.data() + at + sizeof out * static_cast<std::size_t>(index),
                    sizeof out);
    };
    for (int i = 0; i < header.vertCount; ++i) {
        float vertex[3];
        read(vertex, vertsAt, i);
        if (!Finite(vertex, 3)) return "vertex " + std::to_string(i) + " is not finite";
    }
    for (int i = 0; i < header.detailVertCount; ++i) {
        float vertex[3];
        read(vertex, detailVertsAt, i);
        if (!Finite(vertex, 3)) return "detail vertex " + std::to_string(i) + " is not finite";
    }
    for (int i = 0; i < header.polyCount; ++i) {
        dtPoly poly;
        read(poly, polysAt, i);
        const std::string which = "polygon " + std::to_string(i);
        if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON)
            return which + " has " + std::to_string(poly.vertCount) + " corners";
        if (poly.getType() != DT_POLYTYPE_GROUND) return which + " is not ground";
        for (int j = 0; j < poly.vertCount; ++j) {
            if (poly.verts[j] >= header.vertCount) return which + " names a missing vertex";
            const unsigned short neighbour = poly.neis[j];
            // Neighbours are stored as index plus one, with 0 for an outer edge, hence `>` and not
            // `>=`: among 10 polygons, the value 10 names polygon 9. Values with DT_EXT_LINK set
            // mark tile borders and are no index.
            if (neighbour != 0 && !(neighbour & DT_EXT_LINK) && neighbour > header.polyCount)
                return which + " names a missing neighbour";
        }
        dtPolyDetail detail;
        read(detail, detailMeshesAt, i);
        // Widened before adding, because 32-bit sums could wrap: 4294967295 + 2 would come out as
        // 1 and pass.
        if (std::size_t(detail.vertBase) + detail.vertCount >
                static_cast<std::size_t>(header.detailVertCount) ||
            std::size_t(detail.triBase) + detail.triCount >
                static_cast<std::size_t>(header.detailTriCount))
            return which + ": its detail lies outside the tile";
        for (int t = 0; t < detail.triCount; ++t) {
            unsigned char triangle[4];
            read(triangle, detailTrisAt, static_cast<int>(detail.triBase) + t);
            // The fourth byte holds edge flags, so three are tested. Low indices name the
            // polygon's corners and the next ones its detail vertices: with 4 corners and 2 extra
            // vertices, 0 to 5 are valid.
            for (int k = 0; k < 3; ++k) {
                if (triangle[k] >= poly.vertCount + detail.vertCount)
                    return which + ": a detail triangle names a missing vertex";
            }
        }
    }
    for (int i = 0; i < header.bvNodeCount; ++i) {
        dtBVNode node;
        read(node, bvAt, i);
        // a leaf names its polygon; an inner node tells how many nodes its subtree spans
        const bool sound = node.i >= 0 ? node.i < header.polyCount
                                       : -static_cast<long long>(node.i) <= header.bvNodeCount - i;
        if (!sound) return "bounding-volume node " + std::to_string(i) + " leads outside the tile";
    }
    return {};
}

}  // namespace

// Leaves the caller's bytes alone and keeps no reference to them. On success `error` is empty.
std::unique_ptr<NavMesh> NavMesh::FromTile(std::span<const unsigned char> tile,
                                           const NavMeshBuildSettings& settings,
                                           std::string& error) {
    if (error = settings.Check(); !error.empty()) return nullptr;
    if (error = CheckTile(tile); !error.empty()) return nullptr;
    // Has to come from dtAlloc, because the mesh releases its tile with dtFree.
    auto* data = static_cast<unsigned char*>(dtAlloc(tile.size(), DT_ALLOC_PERM));
    if (!data) {
        error = "no memory for a tile of " + std::to_string(tile.size()) + " bytes";
        return nullptr;
    }
    std::memcpy(data, tile.data(), tile.size());
    // Ownership of `data` passes on whatever the outcome, so nothing is freed here.
    return FromDetourData(data, static_cast<int>(tile.size()), settings, error);
}

}  // namespace fps
