#pragma once

#include <cstddef>

namespace fps::bench {

/// How many blocks malloc and its kin (calloc, realloc, the aligned forms) have handed out
/// since the program started, whoever asked: operator new and the libraries' own allocations
/// alike. Compare two readings around a loop to get allocations per iteration.
std::size_t AllocationCount();

}  // namespace fps::bench
