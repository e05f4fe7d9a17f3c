#include "alloc_counter.h"

#include <errno.h>

#include <atomic>
#include <cstddef>

// The C library's own allocator, under the names it exports beside malloc.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {
// Relaxed is enough: readers only compare counts taken on the thread that ran the loop.
std::atomic<std::size_t> allocations{0};

void Count() {
    allocations.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

namespace fps::bench {
std::size_t AllocationCount() {
    return allocations.load(std::memory_order_relaxed);
}
}  // namespace fps::bench

// The benchmark program defines malloc and its kin, so every allocation in the process comes
// here: operator new (which calls malloc) and the libraries' own calls (Bullet, Detour,
// SQLite) alike. Each forwards to the C library's allocator, so blocks are freed where they
// came from.
extern "C" {
void* malloc(std::size_t size) {
    Count();
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    Count();
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) {
    Count();
    return __libc_realloc(block, size);
}
void free(void* block) {
    __libc_free(block);
}
void* memalign(std::size_t alignment, std::size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    Count();
    void* result = __libc_memalign(alignment, size);
    if (!result) return ENOMEM;
    *block = result;
    return 0;
}
}
