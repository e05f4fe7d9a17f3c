/*
 * Each added collider gets a heap-allocated body in a slot table, and the index and generation
 * stored on the collider lead back to it. Add only queues the collider: its Bullet object enters
 * the collision world at a later sync, which is why both ways out test inWorld first. Ignored
 * pairs are keyed by handle, not address, and go when either collider is removed.
 */
#include "platform/physics/physics_world.h"

#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/physics/bullet_memory.h"
#include "platform/physics/physics_body.h"

// The world's bookkeeping: colliders joining and leaving, and the pairs that ignore each other.
// Keeping Bullet's bodies in step is in physics_sync.cpp, the queries in physics_queries.cpp.

namespace fps {

// Bullet's blocks come from the pool from before the first of them is made
PhysicsWorld::PhysicsWorld() : impl_((PoolBulletAllocations(), std::make_unique<Impl>())) {}

// Colliders may outlive the world, so each one still listed is detached here. Slots count from 1
// because a bodyIndex_ of 0 means no body.
PhysicsWorld::~PhysicsWorld() {
    for (std::uint32_t index = 1; index < impl_->bodies.SlotCount(); ++index) {
        if (!impl_->bodies.IsLive(index)) continue;
        PhysicsBody& body = *impl_->bodies[index];
        if (body.inWorld) impl_->world.removeCollisionObject(&body.object);
        body.collider->bodyIndex_ = 0;
        body.collider->physics_ = nullptr;
        body.collider->gameObject().CountFollowed(-1);
    }
}

PhysicsBody* PhysicsWorld::BodyOf(const Collider& collider) const {
    auto* body = impl_->bodies.Find(collider.bodyIndex_, collider.bodyGeneration_);
    return body ? body->get() : nullptr;
}

std::size_t PhysicsWorld::ColliderCount() const {
    return impl_->bodies.LiveCount();
}

void PhysicsWorld::Add(Collider& collider) {
    if (collider.physics_) return;
    auto body = std::make_unique<PhysicsBody>();
    body->collider = &collider;
    body->object.setUserPointer(&collider);
    // The table stores pointers, so a body stays at the address Bullet holds even if the table
    // grows.
    const auto key = impl_->bodies.Insert(std::move(body));
    collider.bodyIndex_ = key.index;
    collider.bodyGeneration_ = key.generation;
    collider.physics_ = this;
    collider.gameObject().CountFollowed(1);
    // MarkShapeChanged returns early if this flag is still set or physics_ is not this world, so
    // both are settled before the call.
    collider.queuedAsChanged_ = false;
    MarkShapeChanged(collider);
    addedThisFrame_.push_back(&collider);
}

void PhysicsWorld::Remove(Collider& collider) {
    PhysicsBody* body = BodyOf(collider);
    if (!body) return;
    // Bullet keeps a raw pointer to the object, so it must let go before Erase destroys the body.
    if (body->inWorld) impl_->world.removeCollisionObject(&body->object);
    impl_->bodies.Erase(collider.bodyIndex_);
    collider.bodyIndex_ = 0;
    collider.physics_ = nullptr;
    collider.gameObject().CountFollowed(-1);
    // Must pack as KeyOf does: index 5, generation 2 gives 5 * 2^32 + 2.
    const std::uint64_t id =
        std::uint64_t(collider.HandleIndex()) << 32 | collider.HandleGeneration();
    std::erase_if(ignoredPairs_,
                  [id](const PairKey& pair) { return pair.first == id || pair.second == id; });
}

PhysicsWorld::PairKey PhysicsWorld::KeyOf(const Collider& a, const Collider& b) {
    std::uint64_t first = std::uint64_t(a.HandleIndex()) << 32 | a.HandleGeneration();
    std::uint64_t second = std::uint64_t(b.HandleIndex()) << 32 | b.HandleGeneration();
    // Smaller id first, so (a, b) and (b, a) share one entry.
    return first < second ? PairKey{first, second} : PairKey{second, first};
}

void PhysicsWorld::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
    if (&a == &b) return;
    if (a.physics_ != this || b.physics_ != this) {
        // the pair would be forgotten at once, as a disabled collider forgets its pairs
        Log::Error("ignore collision between '{}' and '{}': a collider that is not enabled",
                   a.gameObject().Path(), b.gameObject().Path());
        return;
    }
    if (ignore) {
        ignoredPairs_.insert(KeyOf(a, b));
    } else {
        ignoredPairs_.erase(KeyOf(a, b));
    }
}

bool PhysicsWorld::IsIgnoringCollision(const Collider& a, const Collider& b) const {
    return ignoredPairs_.contains(KeyOf(a, b));
}

}  // namespace fps
