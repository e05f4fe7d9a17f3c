#include "platform/physics/ray_walk.h"

#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>
#include <limits>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

// The order and the box test are those of btDbvt::rayTestInternal, the walk Bullet's broadphase
// runs for each of its two trees: a node is tested as it leaves the stack, and an inner node
// pushes its first child, then its second.

namespace fps {

namespace {
// deeper than a balanced tree of a million leaves; a deeper one grows the stack once
constexpr std::size_t kStackAtFirst = 64;

/// btRayAabb2 (Bullet's test of the segment against a node's box) in fewer steps: each slab's
/// near and far distances worked out as Bullet works them out, then the segment meets the box
/// when the latest entry comes before the earliest exit, before the segment's end, and the exit
/// after its start. Bullet reaches the same verdict by comparing the slabs two at a time (an
/// entry is never after its own slab's exit), and its entry is the latest one. The three axes
/// go in one register's lanes where the machine has them.
class SegmentSlabs {
public:
    SegmentSlabs(const btVector3& from, const btBroadphaseRayCallback& callback,
                 const btVector3& shapeMin, const btVector3& shapeMax)
        : from_(from),
          inverse_(callback.m_rayDirectionInverse),
          shapeMin_(shapeMin),
          shapeMax_(shapeMax),
          signs_{callback.m_signs[0], callback.m_signs[1], callback.m_signs[2]},
          length_(callback.m_lambda_max),
          finite_(Finite(from) && Finite(inverse_) && Finite(shapeMin) && Finite(shapeMax)) {
#if defined(__SSE__)
        fromLanes_ = Lanes(from_);
        inverseLanes_ = Lanes(inverse_);
        shapeMinLanes_ = Lanes(shapeMin_);
        shapeMaxLanes_ = Lanes(shapeMax_);
#endif
    }

    /// Whether the segment meets `box` grown by the swept shape; `entry` where it enters it,
    /// in metres along it.
    bool Meets(const btDbvtVolume& box, float& entry) const {
        if (!finite_) return MeetsAsBullet(box, entry);
#if defined(__SSE__)
        const __m128 low = _mm_mul_ps(
            _mm_sub_ps(_mm_sub_ps(Lanes(box.Mins()), shapeMaxLanes_), fromLanes_), inverseLanes_);
        const __m128 high = _mm_mul_ps(
            _mm_sub_ps(_mm_sub_ps(Lanes(box.Maxs()), shapeMinLanes_), fromLanes_), inverseLanes_);
        const __m128 entries = _mm_min_ps(low, high);
        const __m128 exits = _mm_max_ps(low, high);
        const float latestEntry =
            _mm_cvtss_f32(_mm_max_ss(_mm_max_ss(entries, _mm_shuffle_ps(entries, entries, 1)),
                                     _mm_shuffle_ps(entries, entries, 2)));
        const float earliestExit = _mm_cvtss_f32(_mm_min_ss(
            _mm_min_ss(exits, _mm_shuffle_ps(exits, exits, 1)), _mm_shuffle_ps(exits, exits, 2)));
#else
        float latestEntry = -std::numeric_limits<float>::infinity();
        float earliestExit = std::numeric_limits<float>::infinity();
        for (int axis = 0; axis < 3; ++axis) {
            const float low = ((box.Mins()[axis] - shapeMax_[axis]) - from_[axis]) * inverse_[axis];
            const float high =
                ((box.Maxs()[axis] - shapeMin_[axis]) - from_[axis]) * inverse_[axis];
            latestEntry = std::max(latestEntry, std::min(low, high));
            earliestExit = std::min(earliestExit, std::max(low, high));
        }
#endif
        entry = latestEntry;
        return latestEntry <= earliestExit && latestEntry < length_ && earliestExit > 0;
    }

private:
    // where a product could be undefined, which Bullet's comparisons and these would read apart
    bool MeetsAsBullet(const btDbvtVolume& box, float& entry) const {
        const btVector3 bounds[2] = {box.Mins() - shapeMax_, box.Maxs() - shapeMin_};
        entry = 1;
        return btRayAabb2(from_, inverse_, signs_, bounds, entry, 0, length_);
    }

    static bool Finite(const btVector3& v) {
        return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
    }

#if defined(__SSE__)
    // the fourth lane holds whatever the vector holds there and is never read
    static __m128 Lanes(const btVector3& v) {
        return _mm_loadu_ps(v.m_floats);
    }

    __m128 fromLanes_;
    __m128 inverseLanes_;
    __m128 shapeMinLanes_;
    __m128 shapeMaxLanes_;
#endif
    btVector3 from_;
    btVector3 inverse_;
    btVector3 shapeMin_;
    btVector3 shapeMax_;
    unsigned int signs_[3];
    float length_;
    bool finite_;
};
}  // namespace

CastBroadphase::CastBroadphase(btOverlappingPairCache* pairs) : btDbvtBroadphase(pairs) {
    stack_.resize(kStackAtFirst);
}

void CastBroadphase::rayTest(const btVector3& from, const btVector3& to,
                             btBroadphaseRayCallback& callback, const btVector3& shapeMin,
                             const btVector3& shapeMax) {
    if (whole_) {
        btDbvtBroadphase::rayTest(from, to, callback, shapeMin, shapeMax);
    } else {
        for (const btDbvt& tree : m_sets) {
            if (!Walk(tree, from, callback, shapeMin, shapeMax)) break;
        }
    }
    reach.metres = CastReach::kAll;
}

bool CastBroadphase::Walk(const btDbvt& tree, const btVector3& from,
                          btBroadphaseRayCallback& callback, const btVector3& shapeMin,
                          const btVector3& shapeMax) {
    if (!tree.m_root) return true;
    const SegmentSlabs slabs(from, callback, shapeMin, shapeMax);
    // the stack lives in locals between leaves, and grows only where an inner node could
    // overflow it
    const btDbvtNode** stack = stack_.data();
    std::size_t depth = 0;
    stack[depth++] = tree.m_root;
    while (depth > 0) {
        if (reach.metres < 0) return false;
        const btDbvtNode* node = stack[--depth];
        float entry;
        if (!slabs.Meets(node->volume, entry) || entry > reach.metres) continue;
        if (node->isinternal()) {
            if (depth + 2 > stack_.size()) {
                stack_.resize(stack_.size() * 2);
                stack = stack_.data();
            }
            stack[depth++] = node->childs[0];
            stack[depth++] = node->childs[1];
        } else if (!callback.process(static_cast<const btDbvtProxy*>(node->data))) {
            // Bullet's callback turns every later leaf away once its cast is closed
            return false;
        }
    }
    return true;
}

}  // namespace fps
