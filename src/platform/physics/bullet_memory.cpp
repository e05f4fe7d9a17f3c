#include "platform/physics/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <new>

#include "platform/core/block_pool.h"

namespace fps {

namespace {
// Bullet frees a block by its address alone, so each block carries its size ahead of what
// Bullet sees; the header keeps the pool's alignment, and Bullet aligns within the rest.
constexpr std::size_t kHeaderBytes = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
static_assert(kHeaderBytes >= sizeof(std::size_t));

void* AllocateForBullet(std::size_t size) {
    const std::size_t total = size + kHeaderBytes;
    auto* block = static_cast<unsigned char*>(block_pool::Allocate(total));
    *reinterpret_cast<std::size_t*>(block) = total;
    return block + kHeaderBytes;
}

void FreeForBullet(void* memory) {
    if (!memory) return;
    unsigned char* block = static_cast<unsigned char*>(memory) - kHeaderBytes;
    block_pool::Free(block, *reinterpret_cast<const std::size_t*>(block));
}
}  // namespace

void PoolBulletAllocations() {
    // the first world sets it while no other thread can use Bullet yet
    static const bool pooled = [] {
        btAlignedAllocSetCustom(AllocateForBullet, FreeForBullet);
        return true;
    }();
    (void)pooled;
}

}  // namespace fps
