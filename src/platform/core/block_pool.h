#pragma once

#include <cstddef>

namespace fps::block_pool {

/// Small blocks kept, once freed, in free lists by 64-byte class, one set of lists per thread:
/// what a game makes and drops over and over (routine frames, collision bodies and Bullet's
/// tree nodes as NPCs spawn and die) costs a list pop after the first of each size. Blocks
/// past 4 KB, and every block under the address sanitizer, go to the heap as usual. A block
/// freed on another thread than it was made on joins that thread's lists; a thread's lists
/// are freed when it ends. Blocks are aligned as `operator new`'s are.
void* Allocate(std::size_t size);
/// `size` must be the one the block was allocated with.
void Free(void* block, std::size_t size) noexcept;

}  // namespace fps::block_pool
