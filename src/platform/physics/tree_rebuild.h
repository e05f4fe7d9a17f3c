#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

namespace fps {

/// Rebuilds `tree` whole, top-down, into the very tree `btDbvt::optimizeTopDown()` makes: the
/// same nodes with the same bounds and their children in the same order, so every query walks
/// it as before and meets its colliders in the same order. Bullet pairs the leaves of each part
/// of at most 128 by measuring every pair again after each merge (n³ for a part); here each
/// pair is measured once and each merge updates only what it changed.
void RebuildTreeTopDown(btDbvt& tree);

}  // namespace fps
