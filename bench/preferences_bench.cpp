#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "alloc_counter.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/private_temp_folder.h"

namespace fps {
namespace {

namespace fs = std::filesystem;

// SQLite allocates with malloc, out of sight of operator new, so it gets its own counter.
std::atomic<std::size_t> sqliteAllocations{0};
sqlite3_mem_methods sqliteDefaultMemory;

void* CountedSqliteMalloc(int size) {
    sqliteAllocations.fetch_add(1, std::memory_order_relaxed);
    return sqliteDefaultMemory.xMalloc(size);
}

void* CountedSqliteRealloc(void* block, int size) {
    sqliteAllocations.fetch_add(1, std::memory_order_relaxed);
    return sqliteDefaultMemory.xRealloc(block, size);
}

// Must run before SQLite initialises, which the first Open does.
bool CountSqliteAllocations() {
    static const bool counting = [] {
        if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &sqliteDefaultMemory) != SQLITE_OK) {
            return false;
        }
        sqlite3_mem_methods counted = sqliteDefaultMemory;
        counted.xMalloc = CountedSqliteMalloc;
        counted.xRealloc = CountedSqliteRealloc;
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &counted) == SQLITE_OK;
    }();
    return counting;
}

// A store in a real file, so a save pays for what the game pays for: the journal and the syncs.
class BenchStore {
public:
    BenchStore() {
        CountSqliteAllocations();
        prefs_ = Preferences::Open((dir_ / "preferences.sqlite").string());
        for (int i = 0; i < 100; ++i)
            prefs_->SetInt("key" + std::to_string(i), i);
        prefs_->SetString("name", "Player One");
        prefs_->Save();
    }

    ~BenchStore() { prefs_.reset(); }

    Preferences& Prefs() { return *prefs_; }

private:
    PrivateTempFolder folder_{"fps_prefs_bench_"};
    const fs::path& dir_ = folder_.path();
    std::unique_ptr<Preferences> prefs_;
};

struct AllocationReading {
    std::size_t heap = bench::AllocationCount();
    std::size_t sqlite = sqliteAllocations.load(std::memory_order_relaxed);
};

void Report(benchmark::State& state, const AllocationReading& before) {
    const AllocationReading after;
    state.counters["allocs/item"] = benchmark::Counter(
        static_cast<double>(after.heap - before.heap), benchmark::Counter::kAvgIterations);
    if (CountSqliteAllocations()) {
        state.counters["sqlite_allocs/item"] = benchmark::Counter(
            static_cast<double>(after.sqlite - before.sqlite), benchmark::Counter::kAvgIterations);
    }
    state.SetItemsProcessed(state.iterations());
}

// Time and allocations of a save of the preferences when no key has changed.
void BM_PreferencesSaveNothingChanged(benchmark::State& state) {
    BenchStore store;
    Preferences& prefs = store.Prefs();
    const AllocationReading before;
    for (auto _ : state)
        prefs.Save();
    Report(state, before);
}
BENCHMARK(BM_PreferencesSaveNothingChanged);

// Time and allocations of a save of the preferences after one key has changed.
void BM_PreferencesSaveOneChangedKey(benchmark::State& state) {
    BenchStore store;
    Preferences& prefs = store.Prefs();
    int value = 0;
    const AllocationReading before;
    for (auto _ : state) {
        prefs.SetInt("key42", ++value);
        prefs.Save();
    }
    Report(state, before);
}
// Bound by the syncs to disk, so wall time is the cost that matters.
BENCHMARK(BM_PreferencesSaveOneChangedKey)->UseRealTime();

// Time and allocations of reading one existing integer key.
void BM_PreferencesGetIntExisting(benchmark::State& state) {
    BenchStore store;
    const Preferences& prefs = store.Prefs();
    const AllocationReading before;
    for (auto _ : state)
        benchmark::DoNotOptimize(prefs.GetInt("key42"));
    Report(state, before);
}
BENCHMARK(BM_PreferencesGetIntExisting);

}  // namespace
}  // namespace fps
