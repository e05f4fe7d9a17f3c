#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/physics/collision_bounds.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_world.h"

// Keeping Bullet's bodies in step with the colliders: before a query, the poses of what moved
// and the shapes of what changed, and nothing else; a level standing still costs nothing.

namespace fps {

namespace {

std::unique_ptr<btCollisionShape> BuildConvex(const ColliderShape& shape, Vec3 scale) {
    switch (shape.kind) {
        case ColliderShape::Kind::Box: {
            Vec3 half = glm::max(glm::abs(shape.size) * scale * 0.5f, Vec3(1e-4f));
            auto box = std::make_unique<btBoxShape>(ToBullet(half));
            float smallest = std::min({half.x, half.y, half.z});
            box->setMargin(std::min(0.04f, smallest * 0.5f));
            return box;
        }
        case ColliderShape::Kind::Sphere: {
            float largest = std::max({scale.x, scale.y, scale.z});
            return std::make_unique<btSphereShape>(std::max(1e-4f, shape.radius * largest));
        }
        case ColliderShape::Kind::Capsule: {
            int axis = std::clamp(shape.axis, 0, 2);
            float across = axis == 0   ? std::max(scale.y, scale.z)
                           : axis == 1 ? std::max(scale.x, scale.z)
                                       : std::max(scale.x, scale.y);
            float radius = std::max(1e-4f, shape.radius * across);
            float length = std::max(0.0f, shape.height * scale[axis] - 2.0f * radius);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, length);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, length);
            return std::make_unique<btCapsuleShape>(radius, length);
        }
        case ColliderShape::Kind::Mesh:
            break;
    }
    return nullptr;
}

std::unique_ptr<btTriangleMesh> BuildMesh(const Collider& collider, const ColliderShape& shape,
                                          Vec3 scale) {
    auto mesh = std::make_unique<btTriangleMesh>();
    const auto& vertices = *shape.vertices;
    const auto& triangles = *shape.triangles;
    bool reported = false;
    if (triangles.size() % 3 != 0) {
        Log::Error(
            "mesh collider on '{}': {} triangle indices, not a multiple of three; the last ones "
            "are left out",
            collider.gameObject().Path(), triangles.size());
    }
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        auto valid = [&](int index) {
            return index >= 0 && static_cast<std::size_t>(index) < vertices.size();
        };
        if (!valid(a) || !valid(b) || !valid(c)) {
            if (!reported) {
                Log::Error("mesh collider on '{}': triangle {} names a vertex that does not exist",
                           collider.gameObject().Path(), i / 3);
                reported = true;
            }
            continue;
        }
        mesh->addTriangle(ToBullet(vertices[a] * scale), ToBullet(vertices[b] * scale),
                          ToBullet(vertices[c] * scale));
    }
    return mesh;
}

}  // namespace

void PhysicsWorld::MarkShapeChanged(Collider& collider) {
    if (collider.physics_ != this || collider.queuedAsChanged_) return;
    collider.queuedAsChanged_ = true;
    changed_.push_back(&collider);
}

bool PhysicsWorld::NoteMoved(GameObject& object) {
    moved_.push_back(&object);
    return true;
}

void PhysicsWorld::BeginFrame() {
    // a collider's fields are often set just after it was added, and a query may have come
    // between: what joined last frame has its shape taken once more
    for (const Ref<Collider>& collider : addedThisFrame_) {
        if (Collider* live = collider.Get()) MarkShapeChanged(*live);
    }
    addedThisFrame_.clear();
}

void PhysicsWorld::SyncBody(Collider& collider) {
    PhysicsBody* found = BodyOf(collider);
    if (!found) return;
    PhysicsBody& body = *found;
    const Transform& transform = collider.transform();
    ColliderShape shape = collider.Shape();
    const bool sameShape = shape == body.builtFrom;
    // the world pose costs a walk up the parent chain: take it only when something moved
    const bool posed = body.inWorld && !transform.ChangedSince(body.synced);
    if (posed && sameShape) return;
    body.synced = transform.CurrentStamp();
    const Transform::Pose pose = transform.worldPose();
    Vec3 scale = glm::abs(pose.scale);
    bool rebuild = !body.shape || !sameShape || scale != body.builtScale;
    if (rebuild) {
        if (body.inWorld) {
            impl_->world.removeCollisionObject(&body.object);
            body.inWorld = false;
        }
        body.shape.reset();
        body.mesh.reset();
        if (shape.kind == ColliderShape::Kind::Mesh) {
            body.mesh = BuildMesh(collider, shape, scale);
            if (body.mesh->getNumTriangles() > 0) {
                body.shape = std::make_unique<btBvhTriangleMeshShape>(body.mesh.get(), true);
            } else {
                body.shape = std::make_unique<btEmptyShape>();
            }
        } else {
            body.shape = BuildConvex(shape, scale);
        }
        body.object.setCollisionShape(body.shape.get());
        body.builtFrom = shape;
        body.builtScale = scale;
    }
    Vec3 position = pose.TransformPoint(shape.center);
    Quat rotation = pose.rotation;
    bool moved = rebuild || position != body.position || rotation != body.rotation;
    if (moved) {
        body.object.setWorldTransform(btTransform(ToBullet(rotation), ToBullet(position)));
        body.position = position;
        body.rotation = rotation;
    }
    btVector3 low, high;
    body.shape->getAabb(body.object.getWorldTransform(), low, high);
    if (!FitsCollisionWorld(low, high, collider, body.leftOut)) {
        if (body.inWorld) impl_->world.removeCollisionObject(&body.object);
        body.inWorld = false;
        return;
    }
    if (!body.inWorld) {
        impl_->world.addCollisionObject(&body.object);
        ++impl_->addedSinceRebuild;
        body.inWorld = true;
    } else if (moved) {
        // what the world's update of one body does for ours (objects of no mass, which it
        // never sweeps), on the bounds just taken rather than a second pass over the shape
        const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                                  gContactBreakingThreshold);
        const btVector3 lowest = low - threshold, highest = high + threshold;
        auto* proxy = static_cast<btDbvtProxy*>(body.object.getBroadphaseHandle());
        if (proxy->stage == impl_->broadphase.m_stageCurrent &&
            proxy->leaf->volume.Contain(btDbvtVolume::FromMM(lowest, highest))) {
            // the tree keeps each leaf a margin wider than its body: while the body moves
            // within it, Bullet's update leaves the tree as it is and only files the proxy for
            // the pair pass, which this world never runs; the proxy's own box is all it needs
            proxy->m_aabbMin = lowest;
            proxy->m_aabbMax = highest;
        } else {
            impl_->broadphase.setAabb(proxy, lowest, highest, &impl_->dispatcher);
        }
    }
}

void PhysicsWorld::SyncMoved(GameObject& object) {
    // the counts of colliders say where they are: the player's weapons and camera are passed
    // over, and the components of an object whose colliders are all on its children
    std::uint32_t onChildren = 0;
    for (const GameObject* child : object.children())
        onChildren += child->followedBelow();
    // an NPC carries a dozen components besides its collider
    std::uint32_t own = object.followedBelow() - onChildren;
    const auto& components = object.components();
    for (auto component = components.begin(); own != 0 && component != components.end();
         ++component) {
        if (auto* collider = component_cast::As<Collider>(component->get());
            collider && collider->physics_ == this) {
            SyncBody(*collider);
            --own;
        }
    }
    if (onChildren == 0) return;
    for (GameObject* child : object.children()) {
        if (child->followedBelow() != 0) SyncMoved(*child);
    }
}

void PhysicsWorld::Sync() {
    // most queries of a frame come after its first has taken the moves
    if (changed_.empty() && moved_.empty()) return;
    // both lists hold each entry until a query takes it, however many frames pass first; an
    // object or a collider is listed once until then, so they stay bounded
    for (const Ref<Collider>& collider : changed_) {
        if (Collider* live = collider.Get()) {
            live->queuedAsChanged_ = false;
            SyncBody(*live);
        }
    }
    changed_.clear();
    // a body's own stamp check passes over the colliders already synced above
    for (const Ref<GameObject>& object : moved_) {
        if (GameObject* live = object.Get()) {
            live->transform().queuedAsMoved_ = false;
            SyncMoved(*live);
        }
    }
    moved_.clear();
    impl_->RebuildTreeIfGrown();
}

}  // namespace fps
