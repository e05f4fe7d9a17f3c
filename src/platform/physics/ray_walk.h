#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <limits>
#include <vector>

namespace fps {

/// How far along a segment its walk of the broadphase still looks, in metres from its start.
/// A cast's callbacks lower it as hits come in; below zero, the cast needs nothing more.
struct CastReach {
    static constexpr float kAll = std::numeric_limits<float>::infinity();
    static constexpr float kDone = -1;
    float metres = kAll;
};

/// Bullet's broadphase, walked by rays and sweeps a shorter way. Bullet's walk tests every node
/// on the segment and offers every leaf it finds. This one offers the same leaves in the same
/// order (the first tree, then the second; of two children the second first), found by the same
/// box test, so a cast that keeps the first of equal hits keeps the same one; but it passes over
/// the nodes the segment enters only beyond `reach`, and it stops once the reach is done. Leaves
/// go to Bullet's own callback, which tests their shapes as before.
class CastBroadphase final : public btDbvtBroadphase {
public:
    explicit CastBroadphase(btOverlappingPairCache* pairs);

    /// Every walk walks the whole way, as Bullet's does: the tests hold the short walk to it.
    void WalkWhole(bool whole) { whole_ = whole; }

    void rayTest(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& callback,
                 const btVector3& shapeMin = btVector3(0, 0, 0),
                 const btVector3& shapeMax = btVector3(0, 0, 0)) override;

    /// The reach of the walk under way; each walk ends by opening it again, so a cast that
    /// does not lower it sees everything.
    CastReach reach;

private:
    bool whole_ = false;
    std::vector<const btDbvtNode*> stack_;  // kept from walk to walk: a walk allocates nothing
};

}  // namespace fps
