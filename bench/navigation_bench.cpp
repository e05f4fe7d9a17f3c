#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "per_item.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/navigation/navigation.h"
#include "platform/navigation/navigation_types.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "platform/prefs/preferences.h"
#include "platform/reflect/type_registry.h"
#include "shipped_level.h"

namespace fps {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr float kLevelSide = 60.0f;

/// A 60 m square level with a grid of pillars and low walls, and agents walking back and forth
/// across it between two points each.
class Level {
public:
    Level() : prefs_(Preferences::InMemory()) {
        RegisterPhysicsTypes(types_);
        RegisterNavigationTypes(types_);
        world_ = std::make_unique<World>(types_, *prefs_);
        GameObject* level = world_->CreateObject("Level");
        level->AddComponent<NavMeshSurface>();
        AddBox(level, "Floor", {0, -0.5f, 0}, {kLevelSide, 1, kLevelSide});
        int index = 0;
        for (float x = -24; x <= 24; x += 8) {
            for (float z = -24; z <= 24; z += 8) {
                bool wall = (index++ % 3) == 0;
                AddBox(level, "Block" + std::to_string(index), {x, 1, z},
                       wall ? Vec3(4, 2, 0.6f) : Vec3(1.2f, 2, 1.2f));
            }
        }
    }

    void AddAgents(int count) {
        for (int i = 0; i < count; ++i) {
            // rows on opposite sides, each agent bound for the far one
            float across = -27.0f + 54.0f * static_cast<float>(i) / static_cast<float>(count);
            Walker walker;
            walker.ends[0] = {across, 0, -28};
            walker.ends[1] = {-across * 0.5f, 0, 28};
            GameObject* object = world_->CreateObject("Agent" + std::to_string(i));
            object->transform().SetPosition(walker.ends[0]);
            walker.agent = object->AddComponent<NavMeshAgent>();
            walker.agent->stoppingDistance = 0.5f;
            walker.agent->SetDestination(walker.ends[1]);
            walkers_.push_back(walker);
        }
    }

    /// One frame; agents that arrived turn back (which allocates nothing either).
    void Step() {
        world_->Step(kFrameSeconds);
        for (Walker& walker : walkers_) {
            NavMeshAgent& agent = *walker.agent;
            if (agent.pathPending() || agent.remainingDistance() > agent.stoppingDistance) continue;
            walker.outward = !walker.outward;
            ++arrivals_;
            agent.SetDestination(walker.ends[walker.outward ? 1 : 0]);
        }
    }

    World& world() { return *world_; }
    /// Walks finished so far, to show the crowd is not stuck.
    int arrivals() const { return arrivals_; }
    int OnMesh() const {
        int count = 0;
        for (const Walker& walker : walkers_)
            count += walker.agent->isOnNavMesh();
        return count;
    }

private:
    struct Walker {
        NavMeshAgent* agent = nullptr;
        Vec3 ends[2];
        bool outward = true;
    };

    void AddBox(GameObject* parent, std::string name, Vec3 position, Vec3 size) {
        GameObject* object = world_->CreateObject(std::move(name), parent);
        object->transform().SetPosition(position);
        object->AddComponent<BoxCollider>()->size = size;
    }

    TypeRegistry types_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<World> world_;
    std::vector<Walker> walkers_;
    int arrivals_ = 0;
};

// Time per crowd update of Arg agents walking between the level's points, per agent as items.
void BM_NavigationFrame(benchmark::State& state) {
    const int kAgents = static_cast<int>(state.range(0));
    Level level;
    level.AddAgents(kAgents);
    if (level.OnMesh() != kAgents) {
        state.SkipWithError("agents were left off the mesh");
        return;
    }
    // long enough for every path to be found and the crowd to be under way
    for (int frame = 0; frame < 120; ++frame)
        level.Step();
    std::size_t allocationsBefore = bench::AllocationCount();
    bench::PerItem perItem(state);
    const int arrivalsBefore = level.arrivals();
    for (auto _ : state)
        level.Step();
    // read before the counters are filled in, which allocates
    const std::size_t allocations = bench::AllocationCount() - allocationsBefore;
    perItem.Finish(static_cast<double>(state.iterations()) * kAgents);
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["walks"] = level.arrivals() - arrivalsBefore;
}
BENCHMARK(BM_NavigationFrame)->Arg(50)->Arg(100);

enum class MeshFrom { Bake, File };

// A real level's mesh made anew (level 10): baked, as a load does when the area's file is
// missing or stale and as `fpsgame bake` does for each area; or as a load makes it now,
// finding the areas, collecting the played one's geometry for its hash and reading its file.
template <MeshFrom from>
void BM_LevelMesh(benchmark::State& state) {
    std::string error;
    std::unique_ptr<Game> game = bench::BootShippedLevel(10, error);
    if (!game || !game->world().navigation().mesh()) {
        state.SkipWithError(error.empty() ? "the level has no navigation mesh" : error.c_str());
        return;
    }
    Navigation& navigation = game->world().navigation();
    for (auto _ : state) {
        if (from == MeshFrom::Bake) {
            navigation.Rebake();
        } else {
            navigation.Invalidate();
        }
        benchmark::DoNotOptimize(navigation.mesh());
    }
    state.counters["polygons"] = static_cast<double>(navigation.mesh()->polygonCount());
}
BENCHMARK(BM_LevelMesh<MeshFrom::Bake>)->Name("BM_BakeLevel")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelMesh<MeshFrom::File>)->Name("BM_LoadLevelMesh")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fps
