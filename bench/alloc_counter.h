#pragma once

#include <cstddef>

namespace fps::bench {

/// How many times the replaced global operator new has run since the program started; compare
/// two readings around a loop to get allocations per iteration.
std::size_t AllocationCount();

}  // namespace fps::bench
