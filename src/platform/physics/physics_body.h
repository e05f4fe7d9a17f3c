#pragma once

#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

#include "platform/core/block_pool.h"
#include "platform/core/math.h"
#include "platform/core/slot_map.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/ray_walk.h"
#include "platform/physics/tree_rebuild.h"

// What the physics world's files share of its Bullet state: the bodies and the conversions.
// Not for use outside the physics target.

namespace fps {

inline btVector3 ToBullet(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBullet(Quat q) {
    return {q.x, q.y, q.z, q.w};
}

inline Collider* ColliderOf(const btCollisionObject* object) {
    return static_cast<Collider*>(object->getUserPointer());
}

/// One collider's nearest hit during a cast, before it becomes a RaycastHit.
struct CastEntry {
    const btCollisionObject* object = nullptr;
    float fraction = 1;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
};

/// A collider's presence in the Bullet world: its object, its shape and what they were built
/// from, so that only changes are pushed to Bullet.
struct PhysicsBody {
    Collider* collider = nullptr;
    btCollisionObject object;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
    ColliderShape builtFrom;
    Vec3 builtScale{-1.0f};
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    Transform::Stamp synced = 0;  // the transform stamp the pose was taken at
    bool inWorld = false;
    bool leftOut = false;  // beyond the collision world's bounds, and said so

    // bodies come and go as NPCs spawn and die: a dead one's block serves the next
    static void* operator new(std::size_t size) { return block_pool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept {
        block_pool::Free(block, size);
    }
};

/// Bullet's default pools hold 4,096 manifolds and as many algorithms, 3 MB laid out (and
/// faulted in) at every boot; a contact test holds a few for its length and the world keeps no
/// pairs, so a small pool serves (past it Bullet takes the heap).
inline btDefaultCollisionConstructionInfo SmallCollisionPools() {
    constexpr int kPooled = 256;
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kPooled;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kPooled;
    return info;
}

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration{SmallCollisionPools()};
    btCollisionDispatcher dispatcher{&configuration};
    // Queries walk the broadphase's tree and never its pairs, so it keeps none: removing a body
    // then costs a tree update, not a pass over every pair (thousands of overlapping boxes made
    // a teardown cubic).
    btNullPairCache pairs;
    CastBroadphase broadphase{&pairs};
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    // the bodies own their Bullet objects, which Bullet holds by address
    SlotMap<std::unique_ptr<PhysicsBody>> bodies;
    std::vector<CastEntry> castEntries;          // reused by every cast that returns all its hits
    std::vector<const btDbvtNode*> contactWalk;  // the nodes a contact test has yet to visit
    // Bullet's tree grows by insertion, which leaves a scene's worth of bodies badly balanced
    // (a ray among 10,000 visited three times the nodes it should); it is rebuilt whole once
    // the bodies added since make up an eighth of it (into the tree Bullet's own rebuild makes,
    // at a small part of its cost: a level's first query paid 2 ms for 264 colliders)
    std::size_t addedSinceRebuild = 0;
    void RebuildTreeIfGrown() {
        const std::size_t size = static_cast<std::size_t>(world.getNumCollisionObjects());
        if (addedSinceRebuild < 64 || addedSinceRebuild * 8 < size) return;
        for (btDbvt& tree : broadphase.m_sets)
            RebuildTreeTopDown(tree);
        addedSinceRebuild = 0;
    }

    Impl() {
        world.setForceUpdateAllAabbs(false);
        // nor does it look for a moved body's new pairs (a walk of both trees each time), which
        // only the pair pass a query never runs would read
        broadphase.m_deferedcollide = true;
        // a sight sweep or a shot meets a few dozen colliders at most
        constexpr std::size_t kCastEntriesAtFirst = 64;
        castEntries.reserve(kCastEntriesAtFirst);
        // as deep as the broadphase tree; a level's is a few dozen
        constexpr std::size_t kContactWalkAtFirst = 64;
        contactWalk.reserve(kContactWalkAtFirst);
    }
};

}  // namespace fps
