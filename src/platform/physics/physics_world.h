#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/raycast_hit.h"

namespace fps {

class Collider;
class GameObject;
struct PhysicsBody;

/// Whether a query sees trigger colliders.
enum class TriggerHits { Ignore, Collide };

/// How casts walk the broadphase's tree of colliders. Both meet the same colliders with the same
/// hits.
enum class CastWalk {
    Short,  ///< passes over what can no longer change a cast's answer
    Whole,  ///< every node on the cast, as Bullet walks: for the tests to check against
};

/// Collision queries over the enabled colliders of a world, on Bullet's collision world.
/// Colliders add and remove themselves as they are enabled and disabled (so an inactive
/// object's colliders are out of it); the world holds each one's Bullet state in a table of
/// bodies. Before a query it takes the poses of the colliders whose transforms moved since the
/// last query (their objects are listed as they move) and the shapes of the colliders marked
/// changed, so a query sees the scene as it stands without visiting what stood still: a frame
/// costs the same among ten colliders or among thousands that do not move. Bullet's broadphase
/// culls the casts. Main thread only.
///
/// Casts that return every hit report one hit per collider (its nearest), in no promised order.
/// Casts start outside shapes: a ray or sphere that starts inside a collider does not hit it.
class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Every collider of `mask` that the ray from `origin` along `direction` meets within
    /// `maxDistance` metres. A zero direction meets nothing.
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                       LayerMask mask = LayerMask::All(),
                                       TriggerHits triggers = TriggerHits::Ignore);
    /// The same, into the caller's `hits` (cleared first): no allocation once it has grown.
    void RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                    std::vector<RaycastHit>& hits, TriggerHits triggers = TriggerHits::Ignore);
    /// The nearest hit of the same ray; false when it meets nothing. Allocates nothing.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask,
                 RaycastHit* hit = nullptr, TriggerHits triggers = TriggerHits::Ignore);
    /// Every collider that a sphere of `radius` swept from `origin` along `direction` meets
    /// within `maxDistance`; distances are those of the sphere's centre.
    std::vector<RaycastHit> SphereCastAll(Vec3 origin, float radius, Vec3 direction,
                                          float maxDistance, LayerMask mask = LayerMask::All(),
                                          TriggerHits triggers = TriggerHits::Ignore);
    void SphereCastAll(Vec3 origin, float radius, Vec3 direction, float maxDistance, LayerMask mask,
                       std::vector<RaycastHit>& hits, TriggerHits triggers = TriggerHits::Ignore);
    /// The nearest hit of the same sweep. Allocates nothing.
    bool SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, LayerMask mask,
                    RaycastHit* hit = nullptr, TriggerHits triggers = TriggerHits::Ignore);
    /// Whether any collider of `mask` lies on the segment from `start` to `end`; `hit` gets the
    /// one nearest to `start`.
    bool Linecast(Vec3 start, Vec3 end, LayerMask mask = LayerMask::All(),
                  RaycastHit* hit = nullptr, TriggerHits triggers = TriggerHits::Ignore);
    /// The colliders of `mask` that overlap the sphere, each once.
    std::vector<Ref<Collider>> OverlapSphere(Vec3 center, float radius,
                                             LayerMask mask = LayerMask::All(),
                                             TriggerHits triggers = TriggerHits::Ignore);

    /// The solid colliders of `mask` that `body` overlaps, with the way out of each. Pairs set to
    /// ignore each other are left out; so are triggers and the body's own object.
    std::vector<Contact> Contacts(const Collider& body, LayerMask mask = LayerMask::All());
    /// The same, into the caller's `contacts` (cleared first).
    void Contacts(const Collider& body, LayerMask mask, std::vector<Contact>& contacts);

    /// Contacts between the two colliders are ignored from now on (or again taken into account).
    /// Queries are not affected. Disabling either collider forgets the pair.
    void IgnoreCollision(const Collider& a, const Collider& b, bool ignore = true);
    bool IsIgnoringCollision(const Collider& a, const Collider& b) const;

    std::size_t ColliderCount() const;

    /// Casts walk the broadphase `walk`'s way from now on (the short way at first).
    void SetCastWalk(CastWalk walk);

    // Used by Collider, Transform and World.
    void Add(Collider& collider);
    void Remove(Collider& collider);
    void MarkShapeChanged(Collider& collider);
    /// `object` moved (or a parent did): its colliders and its children's are synced before the
    /// next query. Always true: the object is listed.
    bool NoteMoved(GameObject& object);
    /// A frame begins: the colliders added during the last one have their shapes taken again.
    void BeginFrame();

private:
    struct Impl;
    PhysicsBody* BodyOf(const Collider& collider) const;
    using PairKey = std::pair<std::uint64_t, std::uint64_t>;
    static PairKey KeyOf(const Collider& a, const Collider& b);
    void Sync();
    void SyncBody(Collider& collider);
    void SyncMoved(GameObject& object);
    // One pass of Bullet over a ray or a sweep: every hit into `all`, or the nearest into
    // `nearest` (may be null) when `all` is null; whether anything was met.
    bool RayTest(Vec3 origin, Vec3 unit, float length, LayerMask mask, TriggerHits triggers,
                 std::vector<RaycastHit>* all, RaycastHit* nearest);
    bool SweepTest(Vec3 origin, float radius, Vec3 unit, float length, LayerMask mask,
                   TriggerHits triggers, std::vector<RaycastHit>* all, RaycastHit* nearest);

    std::unique_ptr<Impl> impl_;
    std::vector<Ref<GameObject>> moved_;  // objects whose transforms moved since the last sync
    std::vector<Ref<Collider>> changed_;  // colliders added or marked changed since then
    std::vector<Ref<Collider>> addedThisFrame_;
    std::set<PairKey> ignoredPairs_;
};

}  // namespace fps
