#include <vector>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "platform/core/game_object.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_world.h"

// Contacts: which solid colliders a body overlaps, and the way out of each. A walker asks every
// frame, and nearly always its box meets only colliders the test passes over (its own object's,
// those of other layers): the broadphase is walked here first, and Bullet's test with its narrow
// phase runs only when a leaf could give a contact.

namespace fps {

namespace {

/// The colliders a contact test of `self` looks at: solid ones of the mask on other objects,
/// less the pairs set to ignore each other.
struct ContactCandidates {
    const PhysicsWorld& world;
    const Collider& body;
    const btCollisionObject& self;
    LayerMask mask;

    bool Accepts(const btCollisionObject* object) const {
        if (object == &self) return false;
        const Collider* other = object ? ColliderOf(object) : nullptr;
        if (!other || other->isTrigger || &other->gameObject() == &body.gameObject()) return false;
        return mask.Contains(other->gameObject().layer()) &&
               !world.IsIgnoringCollision(body, *other);
    }
};

class ContactCollector final : public btCollisionWorld::ContactResultCallback {
public:
    ContactCollector(const ContactCandidates& candidates, std::vector<Contact>& out)
        : contacts(out), candidates_(candidates) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return candidates_.Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        float depth = -point.getDistance();
        if (!(depth > 0)) return 0;
        bool selfIsA = a->getCollisionObject() == &candidates_.self;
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
    const ContactCandidates& candidates_;
};

/// Bullet's box test, or one that lets more through: four lanes at a time where the machine
/// has them (the fourth lane, unused, left out; a NaN would count as meeting).
inline bool Meets(const btDbvtVolume& a, const btDbvtVolume& b) {
#if defined(__SSE__)
    const __m128 apart =
        _mm_or_ps(_mm_cmplt_ps(_mm_loadu_ps(a.Maxs().m_floats), _mm_loadu_ps(b.Mins().m_floats)),
                  _mm_cmplt_ps(_mm_loadu_ps(b.Maxs().m_floats), _mm_loadu_ps(a.Mins().m_floats)));
    return (_mm_movemask_ps(apart) & 0x7) == 0;
#else
    return Intersect(a, b);
#endif
}

/// Whether a leaf of `tree` whose box meets `bounds` holds a candidate: of the leaves Bullet's
/// test would hand to its narrow phase, none is missed. A node's children are tested as it is
/// opened, so only nodes that meet the box go on the stack.
bool AnyCandidate(const btDbvt& tree, const btDbvtVolume& bounds,
                  const ContactCandidates& candidates, std::vector<const btDbvtNode*>& stack) {
    if (!tree.m_root || !Meets(tree.m_root->volume, bounds)) return false;
    stack.clear();
    stack.push_back(tree.m_root);
    while (!stack.empty()) {
        const btDbvtNode* node = stack.back();
        stack.pop_back();
        if (node->isinternal()) {
            for (const btDbvtNode* child : node->childs) {
                if (Meets(child->volume, bounds)) stack.push_back(child);
            }
        } else if (candidates.Accepts(static_cast<const btCollisionObject*>(
                       static_cast<const btBroadphaseProxy*>(node->data)->m_clientObject))) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<Contact> PhysicsWorld::Contacts(const Collider& body, LayerMask mask) {
    std::vector<Contact> contacts;
    Contacts(body, mask, contacts);
    return contacts;
}

void PhysicsWorld::Contacts(const Collider& body, LayerMask mask, std::vector<Contact>& contacts) {
    contacts.clear();
    if (!BodyOf(body)) return;
    Sync();
    btCollisionObject& self = BodyOf(body)->object;
    const ContactCandidates candidates{*this, body, self, mask};
    btVector3 low, high;
    self.getCollisionShape()->getAabb(self.getWorldTransform(), low, high);
    const btDbvtVolume bounds = btDbvtVolume::FromMM(low, high);
    std::vector<const btDbvtNode*>& stack = impl_->contactWalk;
    if (!AnyCandidate(impl_->broadphase.m_sets[0], bounds, candidates, stack) &&
        !AnyCandidate(impl_->broadphase.m_sets[1], bounds, candidates, stack)) {
        return;
    }
    ContactCollector callback(candidates, contacts);
    impl_->world.contactTest(&self, callback);
}

}  // namespace fps
