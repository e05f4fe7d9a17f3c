/*
 * Hands out and takes back memory through per-thread lists of freed blocks, with no lock, as each
 * thread touches only its own lists. Free puts a block on its class's list by writing the link
 * into the block itself, and Allocate pops it from there.
 */
#include "platform/core/block_pool.h"

#include <new>

namespace fps::block_pool {

namespace {
constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClasses = 64;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;  // let the address sanitizer see every block's end
#else
constexpr bool kPooled = true;
#endif

struct FreeBlock {
    FreeBlock* next;
};

thread_local FreeBlock* freeBlocks[kClasses] = {};
thread_local bool listsKept = false;  // the thread's lists are freed when it ends
thread_local bool threadEnded = false;

struct ListsOfTheThread {
    ~ListsOfTheThread() {
        for (FreeBlock*& list : freeBlocks) {
            while (FreeBlock* block = list) {
                list = block->next;
                ::operator delete(block);
            }
        }
        threadEnded = true;  // blocks freed after this (by objects of static storage) go back
    }
};

void KeepListsUntilTheThreadEnds() {
    // The first block put on a list by a thread builds `lists`, whose destructor then runs at the
    // thread's end.
    thread_local ListsOfTheThread lists;
    listsKept = true;
}

std::size_t ClassOf(std::size_t size) {
    // Rounds up: 64 bytes are class 1, 65 are class 2. Class 63, up to 4032 bytes, is the last one
    // pooled.
    return (size + kClassBytes - 1) / kClassBytes;
}
}  // namespace

void* Allocate(std::size_t size) {
    const std::size_t sizeClass = ClassOf(size);
    if (!kPooled || sizeClass >= kClasses) return ::operator new(size);
    if (FreeBlock* block = freeBlocks[sizeClass]) {
        freeBlocks[sizeClass] = block->next;
        return block;
    }
    // Takes the class's full size, as a block made for 70 bytes may later serve 128.
    return ::operator new(sizeClass* kClassBytes);
}

void Free(void* block, std::size_t size) noexcept {
    const std::size_t sizeClass = ClassOf(size);
    if (!kPooled || sizeClass >= kClasses || threadEnded) return ::operator delete(block);
    if (!listsKept) [[unlikely]]
        KeepListsUntilTheThreadEnds();
    auto* free = static_cast<FreeBlock*>(block);
    free->next = freeBlocks[sizeClass];
    freeBlocks[sizeClass] = free;
}

}  // namespace fps::block_pool
