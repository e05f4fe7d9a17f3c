#include "platform/physics/physics_world.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/core/game_object.h"
#include "platform/core/slot_map.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/shape_casts.h"

namespace fps {

namespace {
// Bullet loses precision on very long rays; no level is this large.
constexpr float kLongestCast = 100000.0f;

btVector3 ToBullet(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBullet(Quat q) {
    return {q.x, q.y, q.z, q.w};
}

Collider* ColliderOf(const btCollisionObject* object) {
    return static_cast<Collider*>(object->getUserPointer());
}

Vec3 AbsScale(const Transform& transform) {
    return glm::abs(transform.lossyScale());
}

/// One collider's nearest hit during a cast, before it becomes a RaycastHit.
struct CastEntry {
    const btCollisionObject* object = nullptr;
    float fraction = 1;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
};

/// Which colliders a query or a contact test looks at.
struct Filter {
    LayerMask mask;
    TriggerHits triggers = TriggerHits::Ignore;

    bool Accepts(const Collider& collider) const {
        if (collider.isTrigger && triggers == TriggerHits::Ignore) return false;
        return mask.Contains(collider.gameObject().layer());
    }
    bool Accepts(const btBroadphaseProxy* proxy) const {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Collider* collider = object ? ColliderOf(object) : nullptr;
        return collider && Accepts(*collider);
    }
};

/// Where a segment (a ray, or the centre of a swept sphere of radius `grow`) first meets a box,
/// sphere or capsule, worked out exactly: far cheaper than Bullet's general convex cast, which
/// then only meshes need. False in `handled` for other shapes.
bool MeetRoundOrBox(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                    float grow, bool& handled, float& fraction, Vec3& point, Vec3& normal) {
    const btCollisionShape* shape = object.getCollisionShape();
    const btTransform& pose = object.getWorldTransform();
    const btTransform toLocal = pose.inverse();
    const btVector3 start = toLocal(from), end = toLocal(to);
    handled = true;
    btVector3 core(0, 0, 0);  // the nearest point of the shape's skeleton to the hit centre
    float round = 0;          // the shape's own radius around its skeleton
    btVector3 localNormal;
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 half =
                static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            if (grow <= 0) {
                if (!SegmentMeetsBox(start, end, half, fraction, localNormal)) return false;
                point = FromBullet(from.lerp(to, fraction));
                normal = FromBullet(pose.getBasis() * localNormal);
                return true;
            }
            if (!SegmentMeetsRoundedBox(start, end, half, grow, fraction)) return false;
            const btVector3 centre = start.lerp(end, fraction);
            core = btVector3(std::clamp(centre.x(), -half.x(), half.x()),
                             std::clamp(centre.y(), -half.y(), half.y()),
                             std::clamp(centre.z(), -half.z(), half.z()));
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            round = static_cast<const btSphereShape*>(shape)->getRadius();
            if (!SegmentMeetsSphere(start, end, round + grow, fraction)) return false;
            break;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto* capsule = static_cast<const btCapsuleShape*>(shape);
            round = capsule->getRadius();
            const int axis = capsule->getUpAxis();
            const float halfHeight = capsule->getHalfHeight();
            if (!SegmentMeetsCapsule(start, end, axis, halfHeight, round + grow, fraction))
                return false;
            core[axis] = std::clamp(start.lerp(end, fraction)[axis], -halfHeight, halfHeight);
            break;
        }
        default:
            handled = false;
            return false;
    }
    const btVector3 centre = start.lerp(end, fraction);
    localNormal = (centre - core).safeNormalize();
    point = FromBullet(pose(core + localNormal * round));
    if (grow <= 0) point = FromBullet(from.lerp(to, fraction));
    normal = FromBullet(pose.getBasis() * localNormal);
    return true;
}

/// Keeps the nearest hit of each collider, in a buffer the world reuses from query to query, or
/// only the nearest hit of all when no buffer is given (the nearest-hit casts allocate nothing).
class HitList {
public:
    explicit HitList(std::vector<CastEntry>* all) : all_(all) {
        if (all_) all_->clear();
    }

    void Offer(const btCollisionObject* object, float fraction, Vec3 point, Vec3 normal) {
        if (!all_) {
            if (!best_.object || fraction < best_.fraction)
                best_ = {object, fraction, point, normal};
            return;
        }
        for (CastEntry& entry : *all_) {
            if (entry.object != object) continue;
            if (fraction < entry.fraction) entry = {object, fraction, point, normal};
            return;
        }
        all_->push_back({object, fraction, point, normal});
    }

    /// Clears `hits` and fills it with every collider's nearest hit.
    void WriteAll(std::vector<RaycastHit>& hits, Vec3 direction, float length) const {
        hits.clear();
        if (!all_) return;
        for (const CastEntry& entry : *all_)
            hits.push_back(ToHit(entry, direction, length));
    }

    /// The nearest hit (when there is one) into `hit`, which may be null.
    bool WriteNearest(RaycastHit* hit, Vec3 direction, float length) const {
        if (!best_.object) return false;
        if (hit) *hit = ToHit(best_, direction, length);
        return true;
    }

private:
    static RaycastHit ToHit(const CastEntry& entry, Vec3 direction, float length) {
        Collider* collider = ColliderOf(entry.object);
        RaycastHit hit;
        hit.point = entry.point;
        hit.normal = glm::dot(entry.normal, direction) > 0 ? -entry.normal : entry.normal;
        hit.distance = entry.fraction * length;
        hit.collider = collider;
        hit.object = &collider->gameObject();
        return hit;
    }

    std::vector<CastEntry>* all_;
    CastEntry best_{};
};

/// Meets the proxy's collider by the exact test when its shape has one, offering the hit to
/// `hits`; false when Bullet must test the shape itself.
bool OfferExactHit(btBroadphaseProxy* proxy, const btVector3& from, const btVector3& to, float grow,
                   HitList& hits) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    bool handled;
    float fraction;
    Vec3 point, normal;
    if (MeetRoundOrBox(*object, from, to, grow, handled, fraction, point, normal))
        hits.Offer(object, fraction, point, normal);
    return handled;
}

class AllRayHits final : public btCollisionWorld::RayResultCallback {
public:
    AllRayHits(Filter filter, btVector3 from, btVector3 to, std::vector<CastEntry>* all)
        : hits(all), filter_(filter), from_(from), to_(to) {
        // the exact test: the approximate one is millimetres off, and a walker standing on
        // its hits would shiver
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }

    // Boxes, spheres and capsules, most of a level and its people, are met here exactly;
    // Bullet goes on only for meshes.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.Accepts(proxy) && !OfferExactHit(proxy, from_, to_, 0, hits);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        m_collisionObject = result.m_collisionObject;
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : result.m_collisionObject->getWorldTransform().getBasis() *
                                     result.m_hitNormalLocal;
        btVector3 point = from_.lerp(to_, result.m_hitFraction);
        hits.Offer(result.m_collisionObject, result.m_hitFraction, FromBullet(point),
                   FromBullet(normal.safeNormalize()));
        // keep the whole ray open, so that every collider on it reports
        return m_closestHitFraction;
    }

    mutable HitList hits;  // the exact tests in needsCollision add to it

private:
    Filter filter_;
    btVector3 from_;
    btVector3 to_;
};

class AllSweepHits final : public btCollisionWorld::ConvexResultCallback {
public:
    AllSweepHits(Filter filter, std::vector<CastEntry>* all, btVector3 from, btVector3 to,
                 float radius)
        : hits(all), filter_(filter), from_(from), to_(to), radius_(radius) {}

    // as for rays: Bullet sweeps only meshes
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.Accepts(proxy) && !OfferExactHit(proxy, from_, to_, radius_, hits);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override {
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                     result.m_hitNormalLocal;
        // Bullet reports the hit point of a sweep in world space
        hits.Offer(result.m_hitCollisionObject, result.m_hitFraction,
                   FromBullet(result.m_hitPointLocal), FromBullet(normal.safeNormalize()));
        return m_closestHitFraction;
    }

    mutable HitList hits;  // the exact tests in needsCollision add to it

private:
    Filter filter_;
    btVector3 from_;
    btVector3 to_;
    float radius_;
};

class OverlapCollector final : public btCollisionWorld::ContactResultCallback {
public:
    explicit OverlapCollector(Filter filter) : filter_(filter) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.Accepts(proxy); }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (point.getDistance() > 0) return 0;
        const btCollisionObject* other =
            a->getCollisionObject() == &probe ? b->getCollisionObject() : a->getCollisionObject();
        Collider* collider = ColliderOf(other);
        if (std::find(found.begin(), found.end(), collider) == found.end())
            found.push_back(collider);
        return 0;
    }

    btCollisionObject probe;
    std::vector<Collider*> found;

private:
    Filter filter_;
};

}  // namespace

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
};

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    // Queries walk the broadphase's tree and never its pairs, so it keeps none: removing a body
    // then costs a tree update, not a pass over every pair (thousands of overlapping boxes made
    // a teardown cubic).
    btNullPairCache pairs;
    btDbvtBroadphase broadphase{&pairs};
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    // the bodies own their Bullet objects, which Bullet holds by address
    SlotMap<std::unique_ptr<PhysicsBody>> bodies;
    std::vector<CastEntry> castEntries;  // reused by every cast that returns all its hits
    // Bullet's tree grows by insertion, which leaves a scene's worth of bodies badly balanced
    // (a ray among 10,000 visited three times the nodes it should); it is rebuilt whole once
    // the bodies added since make up an eighth of it
    std::size_t addedSinceRebuild = 0;
    void RebuildTreeIfGrown() {
        const std::size_t size = static_cast<std::size_t>(world.getNumCollisionObjects());
        if (addedSinceRebuild < 64 || addedSinceRebuild * 8 < size) return;
        broadphase.optimize();
        addedSinceRebuild = 0;
    }

    Impl() { world.setForceUpdateAllAabbs(false); }
};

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

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() {
    for (std::uint32_t index = 1; index < impl_->bodies.SlotCount(); ++index) {
        if (!impl_->bodies.IsLive(index)) continue;
        PhysicsBody& body = *impl_->bodies[index];
        if (body.inWorld) impl_->world.removeCollisionObject(&body.object);
        body.collider->bodyIndex_ = 0;
        body.collider->physics_ = nullptr;
    }
}

namespace {
PhysicsBody* FindBody(SlotMap<std::unique_ptr<PhysicsBody>>& bodies, std::uint32_t index,
                      std::uint32_t generation) {
    auto* body = bodies.Find(index, generation);
    return body ? body->get() : nullptr;
}
}  // namespace

std::size_t PhysicsWorld::ColliderCount() const {
    return impl_->bodies.LiveCount();
}

void PhysicsWorld::Add(Collider& collider) {
    if (collider.physics_) return;
    auto body = std::make_unique<PhysicsBody>();
    body->collider = &collider;
    body->object.setUserPointer(&collider);
    const auto key = impl_->bodies.Insert(std::move(body));
    collider.bodyIndex_ = key.index;
    collider.bodyGeneration_ = key.generation;
    collider.physics_ = this;
    changed_.push_back(&collider);
}

void PhysicsWorld::Remove(Collider& collider) {
    PhysicsBody* body = FindBody(impl_->bodies, collider.bodyIndex_, collider.bodyGeneration_);
    if (!body) return;
    if (body->inWorld) impl_->world.removeCollisionObject(&body->object);
    impl_->bodies.Erase(collider.bodyIndex_);
    collider.bodyIndex_ = 0;
    collider.physics_ = nullptr;
    const std::uint64_t id =
        std::uint64_t(collider.HandleIndex()) << 32 | collider.HandleGeneration();
    std::erase_if(ignoredPairs_,
                  [id](const PairKey& pair) { return pair.first == id || pair.second == id; });
}

void PhysicsWorld::MarkShapeChanged(Collider& collider) {
    if (collider.physics_ == this) changed_.push_back(&collider);
}

bool PhysicsWorld::NoteMoved(GameObject& object) {
    moved_.push_back(&object);
    return true;
}

void PhysicsWorld::SyncBody(Collider& collider) {
    PhysicsBody* found = FindBody(impl_->bodies, collider.bodyIndex_, collider.bodyGeneration_);
    if (!found) return;
    PhysicsBody& body = *found;
    const Transform& transform = collider.transform();
    ColliderShape shape = collider.Shape();
    // the world pose costs a walk up the parent chain: take it only when something moved
    const bool posed = body.inWorld && !transform.ChangedSince(body.synced);
    if (posed && shape == body.builtFrom) return;
    body.synced = transform.CurrentStamp();
    Vec3 scale = AbsScale(transform);
    bool rebuild = !body.shape || shape != body.builtFrom || scale != body.builtScale;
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
    Vec3 position = transform.TransformPoint(shape.center);
    Quat rotation = transform.rotation();
    bool moved = rebuild || position != body.position || rotation != body.rotation;
    if (moved) {
        body.object.setWorldTransform(btTransform(ToBullet(rotation), ToBullet(position)));
        body.position = position;
        body.rotation = rotation;
    }
    if (!body.inWorld) {
        impl_->world.addCollisionObject(&body.object);
        ++impl_->addedSinceRebuild;
        body.inWorld = true;
    } else if (moved) {
        impl_->world.updateSingleAabb(&body.object);
    }
}

void PhysicsWorld::BeginFrame() {
    sweepDue_ = true;
    for (const Ref<GameObject>& object : moved_) {
        if (GameObject* live = object.Get()) live->transform().queuedAsMoved_ = false;
    }
    moved_.clear();
    changed_.clear();
}

void PhysicsWorld::SyncMoved(GameObject& object) {
    for (const auto& component : object.components()) {
        if (auto* collider = component_cast::As<Collider>(component.get());
            collider && collider->physics_ == this) {
            SyncBody(*collider);
        }
    }
    for (GameObject* child : object.children())
        SyncMoved(*child);
}

void PhysicsWorld::Sync() {
    if (sweepDue_) {
        sweepDue_ = false;
        for (std::uint32_t index = 1; index < impl_->bodies.SlotCount(); ++index) {
            if (impl_->bodies.IsLive(index)) SyncBody(*impl_->bodies[index]->collider);
        }
        changed_.clear();
    }
    for (const Ref<Collider>& collider : changed_) {
        if (Collider* live = collider.Get()) SyncBody(*live);
    }
    changed_.clear();
    // a body's own stamp check passes over the colliders already synced by the sweep
    for (const Ref<GameObject>& object : moved_) {
        if (GameObject* live = object.Get()) {
            live->transform().queuedAsMoved_ = false;
            SyncMoved(*live);
        }
    }
    moved_.clear();
    impl_->RebuildTreeIfGrown();
}

namespace {
/// A cast's unit direction and length; false when it can meet nothing.
bool CastLine(Vec3 direction, float maxDistance, Vec3& unit, float& length) {
    unit = math::Normalized(direction);
    length = std::min(maxDistance, kLongestCast);
    return unit != Vec3(0.0f) && length > 0;
}
}  // namespace

bool PhysicsWorld::RayTest(Vec3 origin, Vec3 unit, float length, LayerMask mask,
                           TriggerHits triggers, std::vector<RaycastHit>* all,
                           RaycastHit* nearest) {
    Sync();
    btVector3 from = ToBullet(origin);
    btVector3 to = ToBullet(origin + unit * length);
    AllRayHits callback({mask, triggers}, from, to, all ? &impl_->castEntries : nullptr);
    impl_->world.rayTest(from, to, callback);
    if (!all) return callback.hits.WriteNearest(nearest, unit, length);
    callback.hits.WriteAll(*all, unit, length);
    return !all->empty();
}

bool PhysicsWorld::SweepTest(Vec3 origin, float radius, Vec3 unit, float length, LayerMask mask,
                             TriggerHits triggers, std::vector<RaycastHit>* all,
                             RaycastHit* nearest) {
    Sync();
    btSphereShape sphere(std::max(radius, 1e-4f));
    btTransform from(btQuaternion::getIdentity(), ToBullet(origin));
    btTransform to(btQuaternion::getIdentity(), ToBullet(origin + unit * length));
    AllSweepHits callback({mask, triggers}, all ? &impl_->castEntries : nullptr, from.getOrigin(),
                          to.getOrigin(), sphere.getRadius());
    impl_->world.convexSweepTest(&sphere, from, to, callback);
    if (!all) return callback.hits.WriteNearest(nearest, unit, length);
    callback.hits.WriteAll(*all, unit, length);
    return !all->empty();
}

void PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                              std::vector<RaycastHit>& hits, TriggerHits triggers) {
    hits.clear();
    Vec3 unit;
    float length;
    if (CastLine(direction, maxDistance, unit, length))
        RayTest(origin, unit, length, mask, triggers, &hits, nullptr);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 LayerMask mask, TriggerHits triggers) {
    std::vector<RaycastHit> hits;
    RaycastAll(origin, direction, maxDistance, mask, hits, triggers);
    return hits;
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                           RaycastHit* hit, TriggerHits triggers) {
    Vec3 unit;
    float length;
    return CastLine(direction, maxDistance, unit, length) &&
           RayTest(origin, unit, length, mask, triggers, nullptr, hit);
}

void PhysicsWorld::SphereCastAll(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                 LayerMask mask, std::vector<RaycastHit>& hits,
                                 TriggerHits triggers) {
    hits.clear();
    Vec3 unit;
    float length;
    if (CastLine(direction, maxDistance, unit, length))
        SweepTest(origin, radius, unit, length, mask, triggers, &hits, nullptr);
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(Vec3 origin, float radius, Vec3 direction,
                                                    float maxDistance, LayerMask mask,
                                                    TriggerHits triggers) {
    std::vector<RaycastHit> hits;
    SphereCastAll(origin, radius, direction, maxDistance, mask, hits, triggers);
    return hits;
}

bool PhysicsWorld::SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                              LayerMask mask, RaycastHit* hit, TriggerHits triggers) {
    Vec3 unit;
    float length;
    return CastLine(direction, maxDistance, unit, length) &&
           SweepTest(origin, radius, unit, length, mask, triggers, nullptr, hit);
}

bool PhysicsWorld::Linecast(Vec3 start, Vec3 end, LayerMask mask, RaycastHit* hit,
                            TriggerHits triggers) {
    return Raycast(start, end - start, math::Distance(start, end), mask, hit, triggers);
}

std::vector<Ref<Collider>> PhysicsWorld::OverlapSphere(Vec3 center, float radius, LayerMask mask,
                                                       TriggerHits triggers) {
    Sync();
    btSphereShape sphere(std::max(radius, 1e-4f));
    OverlapCollector callback({mask, triggers});
    callback.probe.setCollisionShape(&sphere);
    callback.probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(center)));
    impl_->world.contactTest(&callback.probe, callback);
    return {callback.found.begin(), callback.found.end()};
}

namespace {
class ContactCollector final : public btCollisionWorld::ContactResultCallback {
public:
    ContactCollector(const btCollisionObject& self, const GameObject& owner, LayerMask mask,
                     const std::function<bool(const Collider&)>& ignored, std::vector<Contact>& out)
        : contacts(out), self_(self), owner_(owner), mask_(mask), ignored_(ignored) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == &self_) return false;
        const Collider* other = object ? ColliderOf(object) : nullptr;
        if (!other || other->isTrigger || &other->gameObject() == &owner_) return false;
        return mask_.Contains(other->gameObject().layer()) && !ignored_(*other);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        float depth = -point.getDistance();
        if (!(depth > 0)) return 0;
        bool selfIsA = a->getCollisionObject() == &self_;
        const btCollisionObject* other =
            selfIsA ? b->getCollisionObject() : a->getCollisionObject();
        // the normal points from B towards A
        Vec3 normal = FromBullet(point.m_normalWorldOnB) * (selfIsA ? 1.0f : -1.0f);
        Vec3 where =
            FromBullet(selfIsA ? point.getPositionWorldOnB() : point.getPositionWorldOnA());
        Collider* collider = ColliderOf(other);
        for (Contact& contact : contacts) {
            if (contact.other.Get() != collider) continue;
            if (depth > contact.depth) contact = {where, normal, depth, collider};
            return 0;
        }
        contacts.push_back({where, normal, depth, collider});
        return 0;
    }

    std::vector<Contact>& contacts;

private:
    const btCollisionObject& self_;
    const GameObject& owner_;
    LayerMask mask_;
    const std::function<bool(const Collider&)>& ignored_;
};
}  // namespace

std::vector<Contact> PhysicsWorld::Contacts(const Collider& body, LayerMask mask) {
    std::vector<Contact> contacts;
    Contacts(body, mask, contacts);
    return contacts;
}

void PhysicsWorld::Contacts(const Collider& body, LayerMask mask, std::vector<Contact>& contacts) {
    contacts.clear();
    if (!FindBody(impl_->bodies, body.bodyIndex_, body.bodyGeneration_)) return;
    Sync();
    const btCollisionObject& self =
        FindBody(impl_->bodies, body.bodyIndex_, body.bodyGeneration_)->object;
    std::function<bool(const Collider&)> ignored = [&](const Collider& other) {
        return IsIgnoringCollision(body, other);
    };
    ContactCollector callback(self, body.gameObject(), mask, ignored, contacts);
    impl_->world.contactTest(const_cast<btCollisionObject*>(&self), callback);
}

PhysicsWorld::PairKey PhysicsWorld::KeyOf(const Collider& a, const Collider& b) {
    std::uint64_t first = std::uint64_t(a.HandleIndex()) << 32 | a.HandleGeneration();
    std::uint64_t second = std::uint64_t(b.HandleIndex()) << 32 | b.HandleGeneration();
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
