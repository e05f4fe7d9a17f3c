#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Relaxed is enough: readers only compare counts taken on the thread that ran the loop.
std::atomic<std::size_t> allocations{0};

void* Allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size ? size : 1)) return block;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    void* block = nullptr;
    if (posix_memalign(&block, static_cast<std::size_t>(alignment), size ? size : 1) == 0) {
        return block;
    }
    throw std::bad_alloc();
}
}  // namespace

namespace fps::bench {
std::size_t AllocationCount() {
    return allocations.load(std::memory_order_relaxed);
}
}  // namespace fps::bench

// The array, nothrow and sized forms of the standard library forward to these, so these few
// see every allocation and every block is returned to the allocator it came from.
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete[](void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    std::free(block);
}
