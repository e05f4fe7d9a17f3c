#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/ai.h"
#include "ai/npc_gun.h"
#include "ai/npc_registry.h"
#include "game/game.h"
#include "game/game_types.h"
#include "per_item.h"
#include "platform/core/world.h"
#include "platform/kit/npc_health.h"
#include "platform/kit/player_vitals.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/scene_manager.h"

namespace fps {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

/// The Arena with 100 NPCs in two facing lines of factions 2 and 3, 10 m apart, all fighting
/// (nobody can die: hit points are out of reach), warmed up for 4 s so every routine, buffer and
/// path is in its steady state.
class EngagedArena {
public:
    EngagedArena() {
        GameOptions options;
        options.inMemoryPrefs = true;
        game_ = std::make_unique<Game>(options);
        std::string error;
        if (!game_->Boot("Arena", error)) throw std::runtime_error(error);
        World& world = game_->world();
        world.FindObjectOfType<PlayerVitals>()->hitPoints = 1e9f;
        for (int i = 0; i < 100; ++i) {
            const bool red = i % 2 == 0;
            const float x = -24.5f + static_cast<float>(i / 2);
            GameObject* npc = world.scenes().Instantiate(
                red ? "prefabs/EnemySoldier.json" : "prefabs/RivalSoldier.json",
                "NPC" + std::to_string(i), {x, 0, red ? 15.0f : 25.0f}, {0, red ? 0.0f : 180.0f, 0},
                error);
            if (!npc) throw std::runtime_error(error);
            npc->GetComponent<NPCHealth>()->hitPoints = 1e9f;
            npcs_.push_back(npc->GetComponent<AI>());
        }
        Run(4.0);
    }
    void Run(double seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame)
            Step();
    }
    void Step() { game_->world().Step(kFrameSeconds); }
    World& world() { return game_->world(); }
    const std::vector<AI*>& npcs() const { return npcs_; }
    int Engaged() const {
        int count = 0;
        for (const AI* npc : npcs_)
            count += npc->foe.target && npc->foe.TargetAIComponent;
        return count;
    }

private:
    std::unique_ptr<Game> game_;
    std::vector<AI*> npcs_;
};

// A frame of the Arena with 100 NPCs in two factions, all engaged: CPU time and heap allocations.
void BM_ArenaFrame100Engaged(benchmark::State& state) {
    EngagedArena arena;
    std::size_t before = bench::AllocationCount();
    for (auto _ : state)
        arena.Step();
    bench::ReportAllocationsPerFrame(state, before);
    state.counters["engaged"] = arena.Engaged();
}
BENCHMARK(BM_ArenaFrame100Engaged)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("median", [](const std::vector<double>& v) {
        std::vector<double> sorted = v;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    });

// The window's debug view (F4) of the same 100 engaged NPCs: each one's five shapes and the line
// cast that colours its sight line, into one list, per frame.
void BM_DebugShapes100Engaged(benchmark::State& state) {
    EngagedArena arena;
    DebugDrawList list;
    auto draw = [&] {
        list.Clear();
        for (const AI* npc : arena.npcs())
            npc->DrawDebug(list);
    };
    draw();
    std::size_t before = bench::AllocationCount();
    for (auto _ : state) {
        draw();
        benchmark::DoNotOptimize(list.lines.data());
    }
    bench::ReportAllocationsPerFrame(state, before);
    state.counters["spheres"] = static_cast<double>(list.spheres.size());
}
BENCHMARK(BM_DebugShapes100Engaged)->Unit(benchmark::kMicrosecond);

// The crowd update (Detour) alone for the same 100 engaged agents.
void BM_CrowdUpdate100(benchmark::State& state) {
    EngagedArena arena;
    Navigation& navigation = arena.world().navigation();
    std::size_t before = bench::AllocationCount();
    for (auto _ : state)
        navigation.Step(static_cast<float>(kFrameSeconds));
    bench::ReportAllocationsPerFrame(state, before);
}
BENCHMARK(BM_CrowdUpdate100)->Unit(benchmark::kMicrosecond);

// One sight cast (a sphere of 0.14 m swept 30 m) among 1,000 box colliders.
void BM_SightSphereCast1000Colliders(benchmark::State& state) {
    auto prefs = Preferences::InMemory();
    World world(GameTypes(), *prefs);
    Random random(7);
    for (int i = 0; i < 1000; ++i) {
        GameObject* box = world.CreateObject("Box" + std::to_string(i));
        box->transform().SetPosition({random.Range(-100.0f, 100.0f), random.Range(0.0f, 3.0f),
                                      random.Range(-100.0f, 100.0f)});
        box->AddComponent<BoxCollider>()->size = {1, 2, 1};
    }
    PhysicsWorld& physics = world.physics();
    std::vector<RaycastHit> hits;
    std::vector<Vec3> origins(64), directions(64);
    for (int i = 0; i < 64; ++i) {
        origins[i] = {random.Range(-80.0f, 80.0f), 1.6f, random.Range(-80.0f, 80.0f)};
        directions[i] = math::Normalized({random.Range(-1.0f, 1.0f), 0, random.Range(-1.0f, 1.0f)});
    }
    physics.SphereCastAll(origins[0], 0.14f, directions[0], 30, AI::kSightMask, hits);
    bench::PerItem perItem(state);
    std::size_t i = 0;
    for (auto _ : state) {
        physics.SphereCastAll(origins[i & 63], 0.14f, directions[i & 63], 30, AI::kSightMask, hits);
        benchmark::DoNotOptimize(hits.data());
        ++i;
    }
    perItem.Finish();
}
BENCHMARK(BM_SightSphereCast1000Colliders);

// The closest-target search over N registered NPCs (time per registered NPC).
void BM_ClosestTargetSearch(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    auto prefs = Preferences::InMemory();
    World world(GameTypes(), *prefs);
    auto* registry = world.CreateObject("NPC Manager")->AddComponent<NPCRegistry>();
    Random random(3);
    std::vector<AI*> npcs;
    for (int i = 0; i < count; ++i) {
        GameObject* object = world.CreateObject("NPC" + std::to_string(i));
        object->SetActive(false);
        object->transform().SetPosition(
            {random.Range(-100.0f, 100.0f), 0, random.Range(-100.0f, 100.0f)});
        AI* ai = object->AddComponent<AI>();
        ai->factionNum = 2 + i % 2;
        ai->spawned = true;  // stands: no agent, no routines
        object->SetActive(true);
        npcs.push_back(ai);
    }
    world.Step(kFrameSeconds);  // they register at their start
    if (registry->count() != count) state.SkipWithError("not every NPC registered");
    AI& seeker = *npcs.front();
    const Vec3 from = seeker.transform().position();
    registry->FindClosestTarget(seeker, from, 30, seeker.factionNum);
    bench::PerItem perItem(state);
    for (auto _ : state) {
        registry->FindClosestTarget(seeker, from, 30, seeker.factionNum);
        benchmark::DoNotOptimize(seeker.foe.target);
    }
    perItem.Finish(static_cast<double>(state.iterations()) * count);
}
BENCHMARK(BM_ClosestTargetSearch)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace fps
