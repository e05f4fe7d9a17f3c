/*
 * Turns colliders into one world-space triangle list for baking a navigation mesh. The collecting
 * pass filters the world's colliders and hands each survivor to the dispatcher, which picks the
 * box or mesh routine by shape. Both routines append to the same buffers, so each offsets its
 * indices by the vertex count it found on entry. Both also settle the winding after the transform,
 * because the bake reads the walkable side from it.
 */
#include "platform/navigation/nav_geometry.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"

namespace fps {

namespace {

void AppendBox(const Transform& transform, const ColliderShape& shape, NavGeometry& geometry) {
    const int first = static_cast<int>(geometry.vertices.size());
    // corner i has bit 0 for +x, bit 1 for +y, bit 2 for +z
    for (int i = 0; i < 8; ++i) {
        Vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        geometry.vertices.push_back(
            transform.TransformPoint(shape.center + sign * shape.size * 0.5f));
    }
    const Vec3 middle = transform.TransformPoint(shape.center);
    // each face as a loop of corners; the winding is settled in world space below, so that
    // a mirrored scale needs no extra handling
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    for (const auto& face : kFaces) {
        const Vec3* v = &geometry.vertices[static_cast<std::size_t>(first)];
        // Points from the box's centre to the face's centre, so it gives the outer side under any
        // rotation or mirroring.
        Vec3 outward = (v[face[0]] + v[face[1]] + v[face[2]] + v[face[3]]) * 0.25f - middle;
        // the walkable side runs clockwise, which is a normal of cross(b - a, c - a) for y up
        Vec3 normal = glm::cross(v[face[1]] - v[face[0]], v[face[2]] - v[face[0]]);
        bool keep = glm::dot(normal, outward) >= 0;
        int a = first + face[0], b = first + face[1], c = first + face[2], d = first + face[3];
        // Swapping b and d walks the loop backwards from the same corner. The top face 2, 3, 7, 6
        // of an unrotated box has a normal pointing down, so it becomes 2, 6, 7, 3 and faces up.
        if (!keep) std::swap(b, d);
        geometry.triangles.insert(geometry.triangles.end(), {a, b, c, a, c, d});
    }
}

// Copies all vertices first, then the valid triangles with shifted indices. The shape's vertex and
// triangle pointers must not be null.
bool AppendMesh(const Collider& collider, const ColliderShape& shape, NavGeometry& geometry) {
    const Transform& transform = collider.transform();
    const auto& vertices = *shape.vertices;
    const auto& triangles = *shape.triangles;
    const std::string where = "navigation mesh: mesh collider on '" + collider.gameObject().Path();
    if (triangles.size() % 3 != 0) {
        Log::Error("{}': {} triangle indices, not a multiple of three; the last ones are left out",
                   where, triangles.size());
    }
    const int first = static_cast<int>(geometry.vertices.size());
    for (const Vec3& vertex : vertices)
        geometry.vertices.push_back(transform.TransformPoint(shape.center + vertex));
    Vec3 scale = transform.lossyScale();
    // An odd number of negative axes turns triangles inside out; two negative axes amount to a
    // rotation and keep the winding.
    const bool mirrored = scale.x * scale.y * scale.z < 0;
    bool reported = false;
    std::size_t added = 0;
    // The bound drops an incomplete tail: with 8 indices the loop runs at 0 and 3, then stops.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int corners[3] = {triangles[i], triangles[i + 1], triangles[i + 2]};
        bool valid = true;
        for (int index : corners)
            valid = valid && index >= 0 && static_cast<std::size_t>(index) < vertices.size();
        if (!valid) {
            // Only the first bad triangle of a mesh is logged, but all bad ones are skipped.
            if (!reported) {
                Log::Error("{}': triangle {} names a vertex that does not exist; left out", where,
                           i / 3);
                reported = true;
            }
            continue;
        }
        if (mirrored) std::swap(corners[1], corners[2]);
        for (int index : corners)
            geometry.triangles.push_back(first + index);
        ++added;
    }
    // Without a triangle nothing refers to the new vertices, so the buffer returns to its length
    // on entry.
    if (added == 0) geometry.vertices.resize(static_cast<std::size_t>(first));
    return added > 0;
}

}  // namespace

bool AppendCollider(const Collider& collider, NavGeometry& geometry) {
    ColliderShape shape = collider.Shape();
    switch (shape.kind) {
        case ColliderShape::Kind::Box:
            AppendBox(collider.transform(), shape, geometry);
            return true;
        case ColliderShape::Kind::Mesh:
            return AppendMesh(collider, shape, geometry);
        case ColliderShape::Kind::Sphere:
        case ColliderShape::Kind::Capsule:
            break;
    }
    return false;
}

NavGeometry CollectNavGeometry(const World& world, LayerMask mask) {
    NavGeometry geometry;
    std::vector<Collider*> colliders;
    world.FindObjectsOfType(colliders);
    for (const Collider* collider : colliders) {
        if (!collider->enabled() || collider->isDestroyed() || collider->isTrigger) continue;
        if (!mask.Contains(collider->gameObject().layer())) continue;
        // Counted only when triangles were added, so a mesh with no valid triangle doesn't raise
        // the count.
        if (AppendCollider(*collider, geometry)) ++geometry.colliderCount;
    }
    return geometry;
}

}  // namespace fps
