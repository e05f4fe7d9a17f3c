#include <cstddef>

#include "platform/core/block_pool.h"
#include "platform/core/routine.h"

namespace fps {

// A game starts the same few routines over and over, so after the first of each a frame costs
// a list pop.
void* Routine::promise_type::operator new(std::size_t size) {
    return block_pool::Allocate(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    block_pool::Free(frame, size);
}

}  // namespace fps
