#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace fps {

/// One corner of a lit surface. `occlusion` darkens corners that sit low or in creases: the
/// ambient occlusion baked per vertex (1 = open sky, 0 = fully shut in).
struct MeshVertex {
    Vec3 position{0.0f};
    Vec3 normal{0, 1, 0};
    float occlusion = 1;
};

/// Triangles over shared corners. The renderer draws both sides, so the winding is free; the
/// normals carry which side faces out.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  ///< three a triangle
};

/// A cube of side 1 centred on the origin, one flat face per side.
MeshData MakeUnitBox();
/// A sphere of radius 1 centred on the origin.
MeshData MakeUnitSphere(int rings = 10, int segments = 16);
/// A capsule along y centred on the origin: `height` end to end, caps included (at least two
/// radii), metres.
MeshData MakeCapsule(float radius, float height, int segments = 16);
/// A flat disc of radius 1 in the xz plane facing up: shadows and impact marks.
MeshData MakeUnitDisc(int segments = 20);
/// A collider's triangle mesh with flat normals; triangles that name a missing corner are left
/// out and counted in `skipped`.
MeshData MakeTriangleMesh(const std::vector<Vec3>& corners, const std::vector<int>& triangles,
                          std::size_t& skipped);

}  // namespace fps
