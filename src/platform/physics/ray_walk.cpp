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

/// The segment as Bullet's callback measures it: its start, the inverse of its direction
/// (huge along an axis it is square to), its length, and the box of the swept shape about it.
struct Segment {
    btVector3 from;
    btVector3 inverse;
    unsigned int signs[3];
    float length;
    btVector3 shapeMin;
    btVector3 shapeMax;

    bool Finite() const {
        for (const btVector3* v : {&from, &inverse, &shapeMin, &shapeMax}) {
            if (!std::isfinite(v->x()) || !std::isfinite(v->y()) || !std::isfinite(v->z()))
                return false;
        }
        return std::isfinite(length);
    }
};

/// Bullet's own test of the segment against a node's box (grown by the swept shape), and where
/// the segment enters it, in metres along it.
class BulletSlabs {
public:
    explicit BulletSlabs(const Segment& segment) : segment_(segment) {}

    bool Meets(const btDbvtVolume& box, float& entry) const {
        const btVector3 bounds[2] = {box.Mins() - segment_.shapeMax,
                                     box.Maxs() - segment_.shapeMin};
        entry = 1;
        return btRayAabb2(segment_.from, segment_.inverse, segment_.signs, bounds, entry, 0,
                          segment_.length);
    }

private:
    const Segment& segment_;
};

/// The same verdict and entry in fewer steps, for a segment whose measures are all finite (so
/// that no product is undefined, which the two would read apart): each slab's near and far
/// distances worked out as Bullet works them out, then the segment meets the box when the
/// latest entry comes before the earliest exit, before the segment's end, and the exit after its
/// start. Bullet reaches the same verdict comparing the slabs two at a time (an entry is never
/// after its own slab's exit), and its entry is the latest one. The three axes go in one
/// register's lanes where the machine has them.
#if defined(__SSE__)
class SegmentSlabs {
public:
    explicit SegmentSlabs(const Segment& segment)
        : from_(Lanes(segment.from)),
          inverse_(Lanes(segment.inverse)),
          shapeMin_(Lanes(segment.shapeMin)),
          shapeMax_(Lanes(segment.shapeMax)),
          length_(segment.length) {}

    bool Meets(const btDbvtVolume& box, float& entry) const {
        const __m128 low =
            _mm_mul_ps(_mm_sub_ps(_mm_sub_ps(Lanes(box.Mins()), shapeMax_), from_), inverse_);
        const __m128 high =
            _mm_mul_ps(_mm_sub_ps(_mm_sub_ps(Lanes(box.Maxs()), shapeMin_), from_), inverse_);
        const __m128 entries = _mm_min_ps(low, high);
        const __m128 exits = _mm_max_ps(low, high);
        const float latestEntry =
            _mm_cvtss_f32(_mm_max_ss(_mm_max_ss(entries, _mm_shuffle_ps(entries, entries, 1)),
                                     _mm_shuffle_ps(entries, entries, 2)));
        const float earliestExit = _mm_cvtss_f32(_mm_min_ss(
            _mm_min_ss(exits, _mm_shuffle_ps(exits, exits, 1)), _mm_shuffle_ps(exits, exits, 2)));
        entry = latestEntry;
        return latestEntry <= earliestExit && latestEntry < length_ && earliestExit > 0;
    }

private:
    // the fourth lane holds whatever the vector holds there and is never read
    static __m128 Lanes(const btVector3& v) { return _mm_loadu_ps(v.m_floats); }

    __m128 from_;
    __m128 inverse_;
    __m128 shapeMin_;
    __m128 shapeMax_;
    float length_;
};
#else
class SegmentSlabs {
public:
    explicit SegmentSlabs(const Segment& segment) : segment_(segment) {}

    bool Meets(const btDbvtVolume& box, float& entry) const {
        const Segment& s = segment_;
        float latestEntry = -std::numeric_limits<float>::infinity();
        float earliestExit = std::numeric_limits<float>::infinity();
        for (int axis = 0; axis < 3; ++axis) {
            const float low =
                ((box.Mins()[axis] - s.shapeMax[axis]) - s.from[axis]) * s.inverse[axis];
            const float high =
                ((box.Maxs()[axis] - s.shapeMin[axis]) - s.from[axis]) * s.inverse[axis];
            latestEntry = std::max(latestEntry, std::min(low, high));
            earliestExit = std::min(earliestExit, std::max(low, high));
        }
        entry = latestEntry;
        return latestEntry <= earliestExit && latestEntry < s.length && earliestExit > 0;
    }

private:
    const Segment& segment_;
};
#endif

/// One tree's walk; false once the reach is done or the callback stops. The stack lives in
/// locals between leaves, and grows only where an inner node could overflow it.
template <class Slabs>
bool WalkTree(const btDbvt& tree, const Slabs& slabs, btBroadphaseRayCallback& callback,
              const CastReach& reach, std::vector<const btDbvtNode*>& stackStore) {
    if (!tree.m_root) return true;
    const btDbvtNode** stack = stackStore.data();
    std::size_t capacity = stackStore.size();
    std::size_t depth = 0;
    stack[depth++] = tree.m_root;
    while (depth > 0) {
        if (reach.metres < 0) return false;
        const btDbvtNode* node = stack[--depth];
        float entry;
        if (!slabs.Meets(node->volume, entry) || entry > reach.metres) continue;
        if (node->isinternal()) {
            if (depth + 2 > capacity) {
                stackStore.resize(capacity * 2);
                stack = stackStore.data();
                capacity = stackStore.size();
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
        const Segment segment{from,
                              callback.m_rayDirectionInverse,
                              {callback.m_signs[0], callback.m_signs[1], callback.m_signs[2]},
                              callback.m_lambda_max,
                              shapeMin,
                              shapeMax};
        const bool finite = segment.Finite();
        for (const btDbvt& tree : m_sets) {
            const bool goOn = finite
                                  ? WalkTree(tree, SegmentSlabs(segment), callback, reach, stack_)
                                  : WalkTree(tree, BulletSlabs(segment), callback, reach, stack_);
            if (!goOn) break;
        }
    }
    reach.metres = CastReach::kAll;
}

}  // namespace fps
