#pragma once

#include <LinearMath/btVector3.h>

namespace fps {

/// Exact first meetings of a segment with Bullet's round shapes, in the shape's own space (its
/// centre at the origin), for casts to answer without Bullet's general convex cast. `from` and
/// `to` are the segment's ends; `fraction` is where along it the meeting lies, in [0, 1]. A
/// segment that starts inside the shape does not meet it. A sphere swept with radius `grow`
/// meets a shape where its centre's segment meets the shape grown by `grow` on every side.

/// A sphere of `radius`.
bool SegmentMeetsSphere(const btVector3& from, const btVector3& to, float radius, float& fraction);
/// A capsule of `radius` around the segment of half length `halfHeight` on `axis` (0 x, 1 y,
/// 2 z).
bool SegmentMeetsCapsule(const btVector3& from, const btVector3& to, int axis, float halfHeight,
                         float radius, float& fraction);
/// A box of `half` extents; with `normal`, the face's outward normal. A segment that starts on a
/// face meets it at once.
bool SegmentMeetsBox(const btVector3& from, const btVector3& to, const btVector3& half,
                     float& fraction, btVector3& normal);
/// A box of `half` extents grown by `radius` with rounded edges and corners.
bool SegmentMeetsRoundedBox(const btVector3& from, const btVector3& to, const btVector3& half,
                            float radius, float& fraction);

}  // namespace fps
