#include <cstddef>
#include <new>

#include "platform/core/routine.h"

namespace fps {

namespace {
// Routine frames up to 4 KB are kept, once freed, in free lists by 64-byte class: a game starts
// the same few routines over and over, so after the first of each they cost a list pop.
constexpr std::size_t kClassBytes = 64;
constexpr std::size_t kClasses = 64;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;  // let the address sanitizer see every frame's end
#else
constexpr bool kPooled = true;
#endif

struct FreeBlock {
    FreeBlock* next;
};

// per thread, so a routine made on a worker thread (a round's, a test's) never races the main
// one; a block freed on another thread than it was made on simply joins that thread's list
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
        threadEnded = true;  // frames freed after this (by objects of static storage) go back
    }
};

void KeepListsUntilTheThreadEnds() {
    thread_local ListsOfTheThread lists;
    listsKept = true;
}

std::size_t ClassOf(std::size_t size) {
    return (size + kClassBytes - 1) / kClassBytes;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t sizeClass = ClassOf(size);
    if (!kPooled || sizeClass >= kClasses) return ::operator new(size);
    if (FreeBlock* block = freeBlocks[sizeClass]) {
        freeBlocks[sizeClass] = block->next;
        return block;
    }
    return ::operator new(sizeClass* kClassBytes);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t sizeClass = ClassOf(size);
    if (!kPooled || sizeClass >= kClasses || threadEnded) return ::operator delete(frame);
    if (!listsKept) [[unlikely]]
        KeepListsUntilTheThreadEnds();
    auto* block = static_cast<FreeBlock*>(frame);
    block->next = freeBlocks[sizeClass];
    freeBlocks[sizeClass] = block;
}

}  // namespace fps
