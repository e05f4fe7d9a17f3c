#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "per_item.h"
#include "platform/core/world.h"
#include "platform/prefs/preferences.h"
#include "platform/reflect/type_registry.h"

namespace fps {
namespace {

constexpr int kObjects = 1000;
constexpr double kFrameSeconds = 1.0 / 60.0;

// The cheapest useful per-frame behaviour: the cost measured is the engine's, not the game's.
class Spinner : public Component {
public:
    void Update() override { angle += 1.0f; }
    float angle = 0;
};

class Follower : public Component {
public:
    void LateUpdate() override { lag = lag * 0.5f + 1.0f; }
    float lag = 0;
};

Routine Blink(Component* self) {
    for (;;) {
        co_await WaitFrame{};
        self->transform().SetLocalPosition(self->transform().localPosition() + Vec3(0, 0, 0.01f));
        co_await WaitSeconds{0.5};
    }
}

class Blinker : public Component {
public:
    void Start() override { StartRoutine(Blink(this)); }
};

struct Scene {
    Scene() : prefs(Preferences::InMemory()) {
        types.Register<Spinner>("Spinner");
        types.Register<Follower>("Follower");
        types.Register<Blinker>("Blinker");
        world = std::make_unique<World>(types, *prefs);
    }
    TypeRegistry types;
    std::unique_ptr<Preferences> prefs;
    std::unique_ptr<World> world;
};

using bench::PerItem;

// Time per component of a frame's Update pass over 1,000 objects with one Spinner each.
void BM_FrameOfPerFrameComponents(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < kObjects; ++i) {
        scene.world->CreateObject("Spinner " + std::to_string(i))->AddComponent<Spinner>();
    }
    scene.world->Step(kFrameSeconds);  // the Starts
    PerItem perItem(state);
    for (auto _ : state)
        scene.world->Step(kFrameSeconds);
    perItem.Finish(static_cast<double>(state.iterations()) * kObjects);
}
BENCHMARK(BM_FrameOfPerFrameComponents);

// The floor under a frame's Update pass: the same components, called straight from a list.
void BM_VirtualCallBaseline(benchmark::State& state) {
    Scene scene;
    std::vector<Component*> components;
    for (int i = 0; i < kObjects; ++i) {
        components.push_back(
            scene.world->CreateObject("Spinner " + std::to_string(i))->AddComponent<Spinner>());
    }
    benchmark::DoNotOptimize(components.data());
    PerItem perItem(state);
    for (auto _ : state) {
        for (Component* component : components)
            component->Update();
        benchmark::ClobberMemory();
    }
    perItem.Finish(static_cast<double>(state.iterations()) * kObjects);
}
BENCHMARK(BM_VirtualCallBaseline);

// A steady game frame: a small hierarchy, updates, late updates and routines, nothing created
// or destroyed, so nothing may be allocated.
void BM_SteadyFrame(benchmark::State& state) {
    Scene scene;
    GameObject* group = nullptr;
    for (int i = 0; i < kObjects; ++i) {
        if (i % 10 == 0) group = scene.world->CreateObject("Group " + std::to_string(i));
        GameObject* object = scene.world->CreateObject("Thing " + std::to_string(i), group);
        object->AddComponent<Spinner>();
        if (i % 4 == 0) object->AddComponent<Follower>();
        if (i % 10 == 0) object->AddComponent<Blinker>();
    }
    // long enough for every routine to have waited both ways and the timing wheel to have turned
    for (int frame = 0; frame < 600; ++frame)
        scene.world->Step(kFrameSeconds);

    std::size_t allocationsBefore = bench::AllocationCount();
    for (auto _ : state)
        scene.world->Step(kFrameSeconds);
    bench::ReportAllocationsPerFrame(state, allocationsBefore);
    state.counters["time/object"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kObjects,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SteadyFrame);

}  // namespace
}  // namespace fps
