/*
 * Decides whether a collider's bounding box lies within the allowed distance of the origin, and
 * logs when it does not.
 */
#include "platform/physics/collision_bounds.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"

namespace fps {

namespace {
// The limit itself still counts as inside, on each axis separately.
bool Within(const btVector3& corner) {
    for (int axis = 0; axis < 3; ++axis) {
        // NaN fails the comparison too
        if (!(std::abs(corner[axis]) <= kCollisionWorldExtent)) return false;
    }
    return true;
}
}  // namespace

bool FitsCollisionWorld(const btVector3& low, const btVector3& high, const Collider& collider,
                        bool& reported) {
    const bool fits = Within(low) && Within(high);
    if (!fits && !reported) {
        Log::Error(
            "collider on '{}' reaches beyond {} m of the origin (or its pose is not a number); it "
            "is left out of collisions until it comes back",
            collider.gameObject().Path(), kCollisionWorldExtent);
    }
    // Remembered by the caller between calls: a collider that stays outside is logged once, and
    // coming back clears the flag, so leaving again logs again.
    reported = !fits;
    return fits;
}

}  // namespace fps
