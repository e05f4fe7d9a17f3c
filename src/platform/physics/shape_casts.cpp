#include "platform/physics/shape_casts.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace fps {

namespace {
/// The first root in [0, 1] of the entry into |o + t d|^2 = r^2 with o, d already flattened as
/// needed; false when the segment starts inside or never reaches the surface.
bool EntryOfQuadric(const btVector3& origin, const btVector3& delta, float radius,
                    float& fraction) {
    const float a = delta.dot(delta);
    const float b = origin.dot(delta);
    const float c = origin.dot(origin) - radius * radius;
    if (c < 0 || a < 1e-20f || b >= 0) return false;  // inside, still, or moving away
    const float disc = b * b - a * c;
    if (disc < 0) return false;
    const float t = (-b - std::sqrt(disc)) / a;
    if (t < 0 || t > 1) return false;
    fraction = t;
    return true;
}
}  // namespace

bool SegmentMeetsSphere(const btVector3& from, const btVector3& to, float radius, float& fraction) {
    return EntryOfQuadric(from, to - from, radius, fraction);
}

bool SegmentMeetsCapsule(const btVector3& from, const btVector3& to, int axis, float halfHeight,
                         float radius, float& fraction) {
    // inside when nearer the axis segment than the radius
    btVector3 onAxis(0, 0, 0);
    onAxis[axis] = std::clamp(from[axis], -halfHeight, halfHeight);
    if ((from - onAxis).length2() < radius * radius) return false;
    // the capsule is a cylinder and two end spheres; the segment starts outside all three, so
    // it meets the capsule at the first of their meetings
    float best = 2;
    const btVector3 delta = to - from;
    btVector3 flatFrom = from, flatDelta = delta;
    flatFrom[axis] = 0;
    flatDelta[axis] = 0;
    float t;
    if (EntryOfQuadric(flatFrom, flatDelta, radius, t)) {
        const float along = from[axis] + delta[axis] * t;
        if (along >= -halfHeight && along <= halfHeight) best = t;
    }
    for (float end : {-halfHeight, halfHeight}) {
        btVector3 centre(0, 0, 0);
        centre[axis] = end;
        if (EntryOfQuadric(from - centre, delta, radius, t)) best = std::min(best, t);
    }
    if (best > 1) return false;
    fraction = best;
    return true;
}

bool SegmentMeetsBox(const btVector3& from, const btVector3& to, const btVector3& half,
                     float& fraction, btVector3& normal) {
    const btVector3 delta = to - from;
    float enter = -std::numeric_limits<float>::infinity(), leave = 1;
    int enterAxis = -1;
    float enterSign = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const float start = from[axis], step = delta[axis], extent = half[axis];
        if (std::abs(step) < 1e-12f) {
            if (start < -extent || start > extent) return false;
            continue;
        }
        float near = (-extent - start) / step, far = (extent - start) / step;
        float sign = -1;  // entering through the face at -extent
        if (near > far) {
            std::swap(near, far);
            sign = 1;
        }
        if (near > enter) {
            enter = near;
            enterAxis = axis;
            enterSign = sign;
        }
        leave = std::min(leave, far);
        if (enter > leave || leave < 0) return false;
    }
    if (enterAxis < 0 || enter < 0) return false;  // starts inside
    fraction = enter;
    normal = btVector3(0, 0, 0);
    normal[enterAxis] = enterSign;
    return true;
}

bool SegmentMeetsRoundedBox(const btVector3& from, const btVector3& to, const btVector3& half,
                            float radius, float& fraction) {
    btVector3 nearest(std::clamp(from.x(), -half.x(), half.x()),
                      std::clamp(from.y(), -half.y(), half.y()),
                      std::clamp(from.z(), -half.z(), half.z()));
    if ((from - nearest).length2() < radius * radius) return false;  // starts inside
    // the rounded box is three boxes, each grown along one axis, and a capsule on every edge;
    // the segment starts outside them all, so it meets the whole at the first of their meetings
    float best = 2, t;
    btVector3 unusedNormal;
    for (int axis = 0; axis < 3; ++axis) {
        btVector3 grown = half;
        grown[axis] += radius;
        if (SegmentMeetsBox(from, to, grown, t, unusedNormal)) best = std::min(best, t);
    }
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (float su : {-1.0f, 1.0f}) {
            for (float sv : {-1.0f, 1.0f}) {
                btVector3 edge(0, 0, 0);
                edge[u] = su * half[u];
                edge[v] = sv * half[v];
                if (SegmentMeetsCapsule(from - edge, to - edge, axis, half[axis], radius, t))
                    best = std::min(best, t);
            }
        }
    }
    if (best > 1) return false;
    fraction = best;
    return true;
}

}  // namespace fps
