#include <benchmark/benchmark.h>

#include <memory>

#include "per_item.h"
#include "platform/kit/npc_health.h"
#include "platform/platform_types.h"
#include "platform/prefs/preferences.h"
#include "platform/render/render_scene.h"
#include "platform/scene_subjects.h"
#include "platform/window/game_window.h"
#include "platform/window/scene_renderer.h"
#include "platform/window/screen_layout.h"
#include "support/arena.h"

namespace fps {
namespace {

constexpr int kNpcs = 100;

// The arena of the window's tests with 100 NPCs, stepped once so everything has started.
class Arena {
public:
    Arena() : prefs_(Preferences::InMemory()) {
        RegisterPlatformTypes(types_);
        fixtures::RegisterArenaTypes(types_);
        world_ = std::make_unique<World>(types_, *prefs_);
        fixtures::BuildArena(*world_, kNpcs);
        world_->Step(1.0 / 60);
    }
    World& world() { return *world_; }

private:
    TypeRegistry types_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<World> world_;
};

// CPU time to find the kit's subjects and turn a scene of 100 NPCs into the 3D view's batches
// and the screen's layout
// (no display needed), with the draw calls the frame will make and allocations a frame.
void BM_BuildFrame100Npcs(benchmark::State& state) {
    Arena arena;
    SceneRenderer renderer;
    SceneSubjects subjects;
    RenderScene scene;
    ScreenLayout layout;
    FindSceneSubjects(arena.world(), subjects);
    renderer.Build(arena.world(), subjects, scene);
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        FindSceneSubjects(arena.world(), subjects);
        renderer.Build(arena.world(), subjects, scene);
        BuildScreenLayout(arena.world(), 1280, 720, layout);
        benchmark::DoNotOptimize(scene.batches.data());
    }
    bench::ReportAllocationsPerFrame(state, before);
    state.counters["draw_calls"] = static_cast<double>(scene.DrawCalls());
    state.counters["instances"] = static_cast<double>(scene.InstanceCount());
}
BENCHMARK(BM_BuildFrame100Npcs);

// CPU time to build the 3D view of 100 soldier figures walking (each moved a little every frame,
// so every figure's walk cycle and limbs are worked out anew), with its draw calls and
// allocations a frame.
void BM_AnimateFigures100Npcs(benchmark::State& state) {
    Arena arena;
    SceneRenderer renderer;
    SceneSubjects subjects;
    RenderScene scene;
    std::vector<NPCHealth*> npcs;
    arena.world().FindObjectsOfType(npcs);
    auto walk = [&] {
        // every NPC a step along its own heading, at a walking pace
        for (NPCHealth* npc : npcs)
            npc->transform().SetPosition(npc->transform().position() +
                                         npc->transform().forward() * (1.6f / 60));
        arena.world().Step(1.0 / 60);
    };
    walk();
    FindSceneSubjects(arena.world(), subjects);
    renderer.Build(arena.world(), subjects, scene);
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        state.PauseTiming();
        walk();
        FindSceneSubjects(arena.world(), subjects);
        state.ResumeTiming();
        renderer.Build(arena.world(), subjects, scene);
        benchmark::DoNotOptimize(scene.batches.data());
    }
    bench::ReportAllocationsPerFrame(state, before);
    state.counters["draw_calls"] = static_cast<double>(scene.DrawCalls());
    state.counters["instances"] = static_cast<double>(scene.InstanceCount());
}
BENCHMARK(BM_AnimateFigures100Npcs);

// CPU time to build and submit a whole frame of 100 NPCs to OpenGL (scene and UI), on the
// display there is (run under scripts/with-xvfb for Mesa's software OpenGL); the buffers are
// not swapped, so no wait for the screen's refresh is counted.
void BM_BuildAndSubmitFrame100Npcs(benchmark::State& state) {
    if (!HasDisplay()) {
        state.SkipWithError("no display: run it under scripts/with-xvfb");
        return;
    }
    std::string why;
    auto window = GameWindow::Open("bench", 1280, 720, why, {.allowOpenGL = true, .vsync = false});
    if (!window || !window->usesOpenGL()) {
        state.SkipWithError(window ? window->fallbackReason().c_str() : why.c_str());
        return;
    }
    Arena arena;
    window->SetSubjectFinder(FindSceneSubjects);
    window->Draw(arena.world());
    const std::size_t before = bench::AllocationCount();
    for (auto _ : state)
        window->Draw(arena.world());
    bench::ReportAllocationsPerFrame(state, before);
    state.counters["draw_calls"] = static_cast<double>(window->lastDrawCalls());
}
BENCHMARK(BM_BuildAndSubmitFrame100Npcs)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fps
