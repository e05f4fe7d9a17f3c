#pragma once

#include "platform/core/field_limit.h"

class btVector3;

namespace fps {

class Collider;

/// How far from the origin, in metres, a collider's bounds may reach. Bullet's tree of bounds
/// cannot hold infinite or enormous boxes: a rebuild over them frees memory twice. Scene files
/// keep poses and sizes within kLargestCoordinate; this leaves room for scale and for objects
/// that move out at run time.
inline constexpr double kCollisionWorldExtent = 10 * kLargestCoordinate;

/// Whether a collider's bounds (`low` to `high`, those of its posed shape) fit the collision
/// world: finite and within kCollisionWorldExtent. A collider that does not fit is kept out of
/// collisions and queries, said once (`reported` remembers it) until it fits again.
bool FitsCollisionWorld(const btVector3& low, const btVector3& high, const Collider& collider,
                        bool& reported);

}  // namespace fps
