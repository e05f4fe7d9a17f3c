/*
 * Builds render meshes from numbers alone: box, sphere, capsule, disc and a collider's triangles.
 * Each maker fills a new MeshData and returns it, with no state shared between calls. Sphere and
 * capsule hand a profile curve to AddRevolution, which sweeps it round the y axis. Every shape but
 * the disc takes its corner shading from HeightOcclusion, measured over the shape's own height.
 */
#include "platform/render/primitive_mesh.h"

#include <algorithm>
#include <cmath>

namespace fps {

namespace {

constexpr float kPi = 3.14159265f;

// Lower corners see less of the sky: a cheap stand-in for baked occlusion that grounds objects.
float HeightOcclusion(float y, float bottom, float top) {
    const float span = top - bottom;
    // A flat shape has no height to divide by and counts as fully open.
    const float t = span > 0 ? (y - bottom) / span : 1;
    // The result runs from 0.65 at the bottom to 1 at the top; halfway up gives 0.825.
    return 0.65f + 0.35f * std::clamp(t, 0.0f, 1.0f);
}

// Rings of a sphere-like surface of revolution about y; `profile(t)` gives (radius, y) for
// t in [0, 1] from bottom to top and the outward normal in the xy plane.
template <class Profile>
void AddRevolution(MeshData& mesh, int rings, int segments, Profile profile, float bottom,
                   float top) {
    // Indices start after the vertices already in the mesh, so a surface can be appended. Both
    // rings and segments must be at least 1, as each is a divisor below.
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    for (int ring = 0; ring <= rings; ++ring) {
        Vec2 point, normal;
        profile(static_cast<float>(ring) / rings, point, normal);
        // The last column repeats the first at a full turn, so a ring holds segments + 1 vertices.
        // A sphere of 10 rings and 16 segments has 11 * 17 = 187.
        for (int segment = 0; segment <= segments; ++segment) {
            const float angle = 2 * kPi * static_cast<float>(segment) / segments;
            const float c = std::cos(angle), s = std::sin(angle);
            MeshVertex& vertex = mesh.vertices.emplace_back();
            vertex.position = {point.x * c, point.y, point.x * s};
            vertex.normal = glm::normalize(Vec3{normal.x * c, normal.y, normal.x * s});
            vertex.occlusion = HeightOcclusion(point.y, bottom, top);
        }
    }
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (int ring = 0; ring < rings; ++ring) {
        for (int segment = 0; segment < segments; ++segment) {
            // The four corners of one quad: a and b on this ring, c and d above them. With 16
            // segments the first quad is 0, 1, 17, 18, split along b-c.
            const std::uint32_t a = base + ring * stride + segment, b = a + 1, c = a + stride,
                                d = c + 1;
            mesh.indices.insert(mesh.indices.end(), {a, c, b, b, c, d});
        }
    }
}

}  // namespace

MeshData MakeUnitBox() {
    MeshData mesh;
    // each face: its normal and two axes across it
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // u must not be parallel to n, or the cross product would be zero; the top and bottom
        // faces therefore use x instead of y.
        const Vec3 u = std::abs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        const Vec3 v = glm::cross(n, u);
        // Faces share no vertices because each needs its own normal: 24 vertices in all.
        const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
        for (int corner = 0; corner < 4; ++corner) {
            // Bit 0 of corner picks the side along u and bit 1 the side along v, so corner 2 is
            // (-0.5, 0.5).
            const float su = corner & 1 ? 0.5f : -0.5f, sv = corner & 2 ? 0.5f : -0.5f;
            MeshVertex& vertex = mesh.vertices.emplace_back();
            vertex.position = n * 0.5f + u * su + v * sv;
            vertex.normal = n;
            vertex.occlusion = HeightOcclusion(vertex.position.y, -0.5f, 0.5f);
        }
        mesh.indices.insert(mesh.indices.end(),
                            {base, base + 1, base + 2, base + 2, base + 1, base + 3});
    }
    return mesh;
}

MeshData MakeUnitSphere(int rings, int segments) {
    MeshData mesh;
    AddRevolution(
        mesh, rings, segments,
        [](float t, Vec2& point, Vec2& normal) {
            // t sweeps from the south pole to the north; 0.5 gives angle 0, the equator. At radius
            // 1 the position equals the normal.
            const float angle = -kPi / 2 + t * kPi;
            normal = {std::cos(angle), std::sin(angle)};
            point = normal;
        },
        -1, 1);
    return mesh;
}

MeshData MakeCapsule(float radius, float height, int segments) {
    MeshData mesh;
    radius = std::max(radius, 0.001f);
    // Distance from the middle to each cap's centre. Radius 0.5 and height 2 give 0.5; a height
    // below two radii gives 0, leaving a sphere taller than asked.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    const int capRings = 6;
    const int rings = 2 * capRings + 1;
    AddRevolution(
        mesh, rings, segments,
        [&](float t, Vec2& point, Vec2& normal) {
            // the lower cap, one straight band, the upper cap
            const int ring = static_cast<int>(std::lround(t * rings));
            const bool upper = ring > capRings;
            // Rings 6 and 7 both become cap ring 6, the equator, once at -half and once at +half.
            // The band between them is the straight wall, with level normals.
            const int capRing = upper ? ring - 1 : ring;
            const float angle = -kPi / 2 + kPi * static_cast<float>(capRing) / (2 * capRings);
            normal = {std::cos(angle), std::sin(angle)};
            point = normal * radius + Vec2{0, upper ? half : -half};
        },
        -half - radius, half + radius);
    return mesh;
}

MeshData MakeUnitDisc(int segments) {
    MeshData mesh;
    mesh.vertices.push_back({{0, 0, 0}, {0, 1, 0}, 1});
    for (int segment = 0; segment <= segments; ++segment) {
        const float angle = 2 * kPi * static_cast<float>(segment) / segments;
        mesh.vertices.push_back({{std::cos(angle), 0, std::sin(angle)}, {0, 1, 0}, 1});
    }
    for (int segment = 0; segment < segments; ++segment) {
        // The centre is vertex 0, so the rim starts at 1. The first triangle is 0, 2, 1, an order
        // that faces up.
        const auto a = static_cast<std::uint32_t>(segment + 1);
        mesh.indices.insert(mesh.indices.end(), {0u, a + 1, a});
    }
    return mesh;
}

MeshData MakeTriangleMesh(const std::vector<Vec3>& corners, const std::vector<int>& triangles,
                          std::size_t& skipped) {
    MeshData mesh;
    skipped = 0;
    auto valid = [&](int index) {
        return index >= 0 && static_cast<std::size_t>(index) < corners.size();
    };
    float bottom = 0, top = 0;
    if (!corners.empty()) {
        // Starting from a real corner rather than 0 keeps the range right for a mesh that lies
        // wholly above or below y = 0.
        bottom = top = corners.front().y;
        for (const Vec3& corner : corners) {
            bottom = std::min(bottom, corner.y);
            top = std::max(top, corner.y);
        }
    }
    // One or two leftover indices at the end are ignored and not counted in skipped.
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (!valid(a) || !valid(b) || !valid(c)) {
            ++skipped;
            continue;
        }
        // the content winds its triangles so that (b - a) x (c - a) points out
        Vec3 normal = glm::cross(corners[b] - corners[a], corners[c] - corners[a]);
        const float length = glm::length(normal);
        // A triangle without area is kept with an upward normal, since dividing by its zero length
        // would give NaN.
        normal = length > 0 ? normal / length : Vec3{0, 1, 0};
        for (int index : {a, b, c}) {
            // Corners are copied for each triangle to keep its normal flat: two triangles sharing
            // an edge make six vertices.
            const auto next = static_cast<std::uint32_t>(mesh.vertices.size());
            mesh.vertices.push_back(
                {corners[index], normal, HeightOcclusion(corners[index].y, bottom, top)});
            mesh.indices.push_back(next);
        }
    }
    return mesh;
}

}  // namespace fps
