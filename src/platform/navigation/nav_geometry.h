#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/physics/layer_mask.h"

namespace fps {

class Collider;
class World;

/// Triangles in world space to bake a navigation mesh from, wound like NavMesh::Build expects.
struct NavGeometry {
    std::vector<Vec3> vertices;
    std::vector<int> triangles;  ///< three indices into `vertices` a triangle
    int colliderCount = 0;       ///< colliders that gave triangles
};

/// The level geometry of the running scene: every enabled solid collider of `mask` on an active
/// object. Boxes give their 12 triangles, meshes their own; spheres and capsules (props and
/// bodies) are left out. Objects that are active but have not woken yet count, so a scene
/// being loaded is seen whole. A mesh's bad triangles are logged, naming the object, and left
/// out.
NavGeometry CollectNavGeometry(const World& world, LayerMask mask);

/// Appends one collider's triangles; false when its shape gives none.
bool AppendCollider(const Collider& collider, NavGeometry& geometry);

}  // namespace fps
