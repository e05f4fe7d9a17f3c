#pragma once

namespace fps {

/// Sends Bullet's allocations to the block pool (`block_pool.h`), once for the process: a body
/// that joins the collision world takes a broadphase proxy and tree nodes, and its shape, each
/// a small block that a body leaving the world gives back. Called before Bullet allocates
/// anything (by the first physics world), since a block must go back where it came from.
/// Not for use outside the physics target.
void PoolBulletAllocations();

}  // namespace fps
