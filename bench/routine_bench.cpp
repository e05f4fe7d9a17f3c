#include <benchmark/benchmark.h>

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "per_item.h"
#include "platform/core/world.h"
#include "platform/prefs/preferences.h"
#include "platform/reflect/type_registry.h"

namespace fps {
namespace {

constexpr int kRoutines = 10000;
constexpr int kRoutinesPerHost = 100;
constexpr double kFrameSeconds = 1.0 / 60.0;

std::uint64_t resumes = 0;

// Owns routines and nothing else: a type with no Update of its own costs the frame nothing.
class Host : public Component {};

Routine Pulse(double seconds) {
    for (;;) {
        ++resumes;
        co_await WaitSeconds{seconds};
    }
}

// A wait of its own length every time, 0.1 s to 0.5 s, as an NPC's shot cycle has.
Routine RandomPulse(std::uint32_t seed) {
    for (;;) {
        ++resumes;
        seed = seed * 1664525u + 1013904223u;
        co_await WaitSeconds{0.1 + 0.4 * static_cast<double>(seed >> 8) / double(1u << 24)};
    }
}

struct Scene {
    Scene() : prefs(Preferences::InMemory()) {
        types.Register<Host>("Host");
        world = std::make_unique<World>(types, *prefs);
    }
    Host* AddHost() { return world->CreateObject("Host")->AddComponent<Host>(); }

    TypeRegistry types;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<World> world;
};

// Time per resume of 10,000 routines. Arg: distinct wait lengths (0: a random length every
// wait). Items are resumes. The routines start over the frames of one wait, so about the same
// number is due in every frame, as in a game, rather than all of them in one frame out of
// eighteen.
void BM_RoutineResume(benchmark::State& state) {
    const std::int64_t lengths = state.range(0);
    Scene scene;
    const int waitFrames = 18;  // 0.3 s of 1/60 s frames
    int started = 0;
    Host* host = nullptr;
    for (int frame = 0; started < kRoutines; ++frame) {
        int due = (kRoutines * (frame + 1)) / waitFrames;
        for (; started < due && started < kRoutines; ++started) {
            if (started % kRoutinesPerHost == 0) host = scene.AddHost();
            if (lengths == 0) {
                host->StartRoutine(RandomPulse(static_cast<std::uint32_t>(started) * 7919u));
            } else {
                // lengths around 0.3 s, so as many routines are due each frame in every case
                const double offset = static_cast<double>(started % lengths) / 60.0;
                host->StartRoutine(Pulse(0.3 + offset - static_cast<double>(lengths / 2) / 60.0));
            }
        }
        scene.world->Step(kFrameSeconds);
    }
    // a few turns of the timing wheel, so that every bucket has seen its busiest tick
    for (int frame = 0; frame < 600; ++frame)
        scene.world->Step(kFrameSeconds);

    std::uint64_t resumesBefore = resumes;
    bench::PerItem perItem(state);
    for (auto _ : state)
        scene.world->Step(kFrameSeconds);
    perItem.Finish(static_cast<double>(resumes - resumesBefore));
}
BENCHMARK(BM_RoutineResume)->ArgName("lengths")->Arg(1)->Arg(8)->Arg(0);

// The floor under a resume: a coroutine with nothing around it, suspended at every turn.
struct Bare {
    struct promise_type {
        Bare get_return_object() {
            return {std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};

Bare BareLoop() {
    for (;;) {
        ++resumes;
        co_await std::suspend_always{};
    }
}

// Arg: how many coroutines take turns, 1 (all in cache) or as many as the routine benchmark.
void BM_BareCoroutineResume(benchmark::State& state) {
    std::vector<std::coroutine_handle<>> handles;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        handles.push_back(BareLoop().handle);
    bench::PerItem perItem(state);
    for (auto _ : state) {
        for (std::coroutine_handle<> handle : handles)
            handle.resume();
    }
    perItem.Finish(static_cast<double>(state.iterations()) * static_cast<double>(handles.size()));
    for (std::coroutine_handle<> handle : handles)
        handle.destroy();
}
BENCHMARK(BM_BareCoroutineResume)->Arg(1)->Arg(kRoutines);

// Frames in which no wait ends: the cost must not grow with the number of waiting routines.
// Arg: waiting routines, spread over a few wait lengths.
void BM_FrameWithNothingDue(benchmark::State& state) {
    Scene scene;
    Host* host = nullptr;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        if (i % kRoutinesPerHost == 0) host = scene.AddHost();
        host->StartRoutine(Pulse(1e6 + static_cast<double>(i % 8)));
    }
    scene.world->Step(kFrameSeconds);

    std::uint64_t resumesBefore = resumes;
    std::size_t allocationsBefore = bench::AllocationCount();
    for (auto _ : state)
        scene.world->Step(kFrameSeconds);
    if (resumes != resumesBefore) state.SkipWithError("a routine was resumed");
    bench::ReportAllocationsPerFrame(state, allocationsBefore);
}
BENCHMARK(BM_FrameWithNothingDue)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);

// Disabling a component stops its routines, and a scene unload disables every component, so
// this cost must not grow with the routines of other components. Arg: routines elsewhere.
void BM_DisableAmongManyRoutines(benchmark::State& state) {
    Scene scene;
    Host* host = nullptr;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        if (i % kRoutinesPerHost == 0) host = scene.AddHost();
        host->StartRoutine(Pulse(1e6));
    }
    Host* toggled = scene.AddHost();
    toggled->StartRoutine(Pulse(1e6));
    toggled->SetEnabled(false);  // the first stop frees a slot, which may grow the free list
    toggled->SetEnabled(true);
    bench::PerItem perItem(state);
    for (auto _ : state) {
        toggled->SetEnabled(false);
        toggled->SetEnabled(true);
    }
    perItem.Finish();
}
BENCHMARK(BM_DisableAmongManyRoutines)->Arg(0)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace
}  // namespace fps
