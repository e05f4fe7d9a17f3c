#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <type_traits>

#include "platform/core/game_object.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/ray_walk.h"
#include "platform/physics/shape_casts.h"

// The queries: rays and sphere sweeps (nearest hit or every hit) and overlaps, each taking the
// world in step first (contacts are in physics_contacts.cpp).

namespace fps {

namespace {
// Bullet loses precision on very long rays; no level is this large.
constexpr float kLongestCast = 100000.0f;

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

    bool any() const { return best_.object || (all_ && !all_->empty()); }
    bool keepsAll() const { return all_ != nullptr; }
    /// The fraction of the nearest hit so far (when there is one and not every hit is kept).
    float nearestFraction() const { return best_.fraction; }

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

// What Bullet reports of a ray's hit and of a sweep's differ only in names and in the point,
// which a sweep gives in world space and a ray leaves to its fraction.
const btCollisionObject* HitObject(const btCollisionWorld::LocalRayResult& result) {
    return result.m_collisionObject;
}
const btCollisionObject* HitObject(const btCollisionWorld::LocalConvexResult& result) {
    return result.m_hitCollisionObject;
}
btVector3 HitPoint(const btCollisionWorld::LocalRayResult& result, const btVector3& from,
                   const btVector3& to) {
    return from.lerp(to, result.m_hitFraction);
}
btVector3 HitPoint(const btCollisionWorld::LocalConvexResult& result, const btVector3&,
                   const btVector3&) {
    return result.m_hitPointLocal;
}

/// How far past the nearest hit so far a cast still looks for a nearer one, in metres. A box's
/// entry and the hit on the shape inside it are worked out apart, each with its own roundings;
/// and where the segment barely crosses a face, a rounding of the face's place moves the entry
/// far along the segment.
float ReachSlack(const btVector3& from, const btVector3& to) {
    constexpr float kSlack = 0.05f;
    constexpr float kRounding = 1e-6f;  // of the coordinates' size: several roundings of a float
    const btVector3 line = to - from;
    float steepest = 0;  // the smallest part of the segment along an axis it is not square to
    for (int axis = 0; axis < 3; ++axis) {
        const float along = std::abs(line[axis]);
        if (along > 0 && (steepest == 0 || along < steepest)) steepest = along;
    }
    if (steepest == 0) return CastReach::kAll;
    float size = 1;
    for (int axis = 0; axis < 3; ++axis)
        size = std::max({size, 1 + std::abs(from[axis]), 1 + std::abs(to[axis])});
    return kSlack + kRounding * size * line.length() / steepest;
}

/// Every hit of a ray (`Callback` Bullet's RayResultCallback, `grow` 0) or of a sphere's sweep
/// (ConvexResultCallback, `grow` its radius), one per collider, into `hits`. Boxes, spheres and
/// capsules, most of a level and its people, are met exactly as the broadphase offers them;
/// Bullet goes on only for meshes. A cast asked only whether it meets anything (a sight line)
/// closes at its first hit: Bullet then passes over the colliders it still meets. A cast for the
/// nearest hit narrows the broadphase's `reach` to it as it goes: what lies beyond cannot be
/// nearer, and a collider met at the same distance later would not be taken anyway.
template <class Callback, class Result>
class CastHits final : public Callback {
public:
    CastHits(Filter filter, btVector3 from, btVector3 to, float grow, std::vector<CastEntry>* all,
             CastReach& reach, bool anyHitDoes = false)
        : hits(all),
          filter_(filter),
          from_(from),
          to_(to),
          grow_(grow),
          anyHitDoes_(anyHitDoes),
          reach_(reach),
          length_((to - from).length()),
          slack_(all || anyHitDoes ? 0 : ReachSlack(from, to)) {
        if constexpr (std::is_same_v<Callback, btCollisionWorld::RayResultCallback>) {
            // the exact test: the approximate one is millimetres off, and a walker standing on
            // its hits would shiver
            this->m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
        }
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!filter_.Accepts(proxy)) return false;
        if (!OfferExactHit(proxy, from_, to_, grow_, hits)) return true;
        // Bullet asks through a const callback; what it reads to close the cast is ours to set
        if (anyHitDoes_ && hits.any()) const_cast<CastHits*>(this)->m_closestHitFraction = 0;
        Narrow();
        return false;
    }

    btScalar addSingleResult(Result& result, bool normalInWorldSpace) override {
        const btCollisionObject* object = HitObject(result);
        if constexpr (std::is_same_v<Callback, btCollisionWorld::RayResultCallback>)
            this->m_collisionObject = object;
        btVector3 normal = normalInWorldSpace
                               ? result.m_hitNormalLocal
                               : object->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        hits.Offer(object, result.m_hitFraction, FromBullet(HitPoint(result, from_, to_)),
                   FromBullet(normal.safeNormalize()));
        if (anyHitDoes_) this->m_closestHitFraction = 0;
        Narrow();
        // keep the whole cast open, so that every collider on it reports
        return this->m_closestHitFraction;
    }

    mutable HitList hits;  // the exact tests in needsCollision add to it

private:
    // after a hit was offered
    void Narrow() const {
        if (!hits.any() || hits.keepsAll()) return;
        reach_.metres = anyHitDoes_ ? CastReach::kDone : hits.nearestFraction() * length_ + slack_;
    }

    Filter filter_;
    btVector3 from_;
    btVector3 to_;
    float grow_;
    bool anyHitDoes_;  // neither the hits nor the nearest are wanted
    CastReach& reach_;
    float length_;
    float slack_;
};

using RayHits = CastHits<btCollisionWorld::RayResultCallback, btCollisionWorld::LocalRayResult>;
using SweepHits =
    CastHits<btCollisionWorld::ConvexResultCallback, btCollisionWorld::LocalConvexResult>;

/// The cast's hits into `all` (every collider's nearest) or `nearest` (may be null) when `all`
/// is null; whether anything was met.
template <class Hits>
bool Report(const Hits& callback, Vec3 unit, float length, std::vector<RaycastHit>* all,
            RaycastHit* nearest) {
    if (!all) return callback.hits.WriteNearest(nearest, unit, length);
    callback.hits.WriteAll(*all, unit, length);
    return !all->empty();
}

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
    RayHits callback({mask, triggers}, from, to, 0, all ? &impl_->castEntries : nullptr,
                     impl_->broadphase.reach, !all && !nearest);
    impl_->world.rayTest(from, to, callback);
    return Report(callback, unit, length, all, nearest);
}

bool PhysicsWorld::SweepTest(Vec3 origin, float radius, Vec3 unit, float length, LayerMask mask,
                             TriggerHits triggers, std::vector<RaycastHit>* all,
                             RaycastHit* nearest) {
    Sync();
    btSphereShape sphere(std::max(radius, 1e-4f));
    btTransform from(btQuaternion::getIdentity(), ToBullet(origin));
    btTransform to(btQuaternion::getIdentity(), ToBullet(origin + unit * length));
    SweepHits callback({mask, triggers}, from.getOrigin(), to.getOrigin(), sphere.getRadius(),
                       all ? &impl_->castEntries : nullptr, impl_->broadphase.reach,
                       !all && !nearest);
    impl_->world.convexSweepTest(&sphere, from, to, callback);
    return Report(callback, unit, length, all, nearest);
}

void PhysicsWorld::SetCastWalk(CastWalk walk) {
    impl_->broadphase.WalkWhole(walk == CastWalk::Whole);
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

}  // namespace fps
