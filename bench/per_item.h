#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>

#include "alloc_counter.h"

namespace fps::bench {

/// Reports time and heap allocations per item beside the benchmark's time per iteration:
/// construct it just before the timed loop and call Finish with the items the loop handled.
class PerItem {
public:
    explicit PerItem(benchmark::State& state)
        : state_(state), allocationsBefore_(AllocationCount()) {}
    void Finish(double items) {
        std::size_t allocations = AllocationCount() - allocationsBefore_;
        double perIteration = items / static_cast<double>(state_.iterations());
        state_.SetItemsProcessed(static_cast<std::int64_t>(items));
        state_.counters["time/item"] =
            benchmark::Counter(items, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state_.counters["allocs/item"] = benchmark::Counter(
            static_cast<double>(allocations) / perIteration, benchmark::Counter::kAvgIterations);
    }
    /// One item an iteration.
    void Finish() { Finish(static_cast<double>(state_.iterations())); }

private:
    benchmark::State& state_;
    std::size_t allocationsBefore_;
};

/// Heap allocations per iteration of a loop that began with `allocationsBefore`.
inline void ReportAllocationsPerFrame(benchmark::State& state, std::size_t allocationsBefore) {
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(AllocationCount() - allocationsBefore),
                           benchmark::Counter::kAvgIterations);
}

}  // namespace fps::bench
