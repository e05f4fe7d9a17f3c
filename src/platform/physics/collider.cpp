/*
 * Ties colliders to the physics world: enabling adds one, disabling or destroying takes it out,
 * and MarkChanged has its shape taken anew. Each kind describes its fields with their limits and
 * packs them into a ColliderShape, one plain form for all kinds. physics_ is only tested here,
 * never set, and null means there is nothing to remove or mark.
 */
#include "platform/physics/collider.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"

namespace fps {

// Covers a collider destroyed while still in the physics world, which would otherwise keep track
// of an object that is gone.
Collider::~Collider() {
    if (physics_) physics_->Remove(*this);
}

void Collider::Describe(Builder<Collider>& type) {
    type.Field("isTrigger", &Collider::isTrigger).Field("center", &Collider::center, Limit::Coordinate());
}

void Collider::OnEnable() {
    world().physics().Add(*this);
}

void Collider::OnDisable() {
    if (physics_) physics_->Remove(*this);
}

void Collider::MarkChanged() {
    if (physics_) physics_->MarkShapeChanged(*this);
}

Vec3 Collider::WorldCenter() const {
    return transform().TransformPoint(center);
}

void BoxCollider::Describe(Builder<BoxCollider>& type) {
    type.Inherit<Collider>().Field("size", &BoxCollider::size, Limit::Between(0, kLargestCoordinate));
}

// Fields of the other kinds keep their defaults, so two boxes compare equal when their center and
// size do.
ColliderShape BoxCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.center = center;
    shape.size = size;
    return shape;
}

void SphereCollider::Describe(Builder<SphereCollider>& type) {
    type.Inherit<Collider>().Field("radius", &SphereCollider::radius, Limit::Between(0, kLargestCoordinate));
}

ColliderShape SphereCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Sphere;
    shape.center = center;
    shape.radius = radius;
    return shape;
}

void CapsuleCollider::Describe(Builder<CapsuleCollider>& type) {
    type.Inherit<Collider>()
        .Field("radius", &CapsuleCollider::radius, Limit::Between(0, kLargestCoordinate))
        .Field("height", &CapsuleCollider::height, Limit::Between(0, kLargestCoordinate))
        .Field("direction", &CapsuleCollider::direction, Limit::Between(0, 2).KeepPrevious());
}

ColliderShape CapsuleCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.center = center;
    shape.radius = radius;
    // Passed on without a clamp: a height of 0.6 with radius 0.5 goes out as it is, though the two
    // caps alone take 1.0.
    shape.height = height;
    shape.axis = direction;
    return shape;
}

void MeshCollider::Describe(Builder<MeshCollider>& type) {
    type.Inherit<Collider>()
        .Field("vertices", &MeshCollider::vertices)
        .Field("triangles", &MeshCollider::triangles);
}

// Hands out pointers to the collider's own arrays, so the shape must not outlive it. Comparing
// shapes compares the pointers, not the contents: moving one vertex leaves pointers and counts
// equal, and only the version raised by MarkChanged shows the edit.
ColliderShape MeshCollider::Shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Mesh;
    shape.center = center;
    shape.vertices = &vertices;
    shape.triangles = &triangles;
    shape.vertexCount = vertices.size();
    shape.triangleIndexCount = triangles.size();
    shape.meshVersion = version_;
    return shape;
}

}  // namespace fps
