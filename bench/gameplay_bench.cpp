#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "game/autoplay/level_round.h"
#include "game/content_location.h"
#include "game/game.h"
#include "gameplay/cross_scene_state.h"
#include "gameplay/enemy_manager.h"
#include "per_item.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/kit/npc_health.h"
#include "platform/kit/player_vitals.h"
#include "platform/kit/weapon.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_manager.h"
#include "shipped_level.h"

namespace fps {
namespace {

enum class Play { Idle, WalkTurnFire };

// The player's part in a frame: walks ahead, turns one way then the other, and pulls the
// pistol's trigger four times a second (shots that meet walls, later ones an empty magazine).
void Drive(World& world, Weapon* pistol, int frame) {
    world.input().SetAxis("Vertical", 1);
    world.input().SetAxis("Mouse X", (frame / 120) % 2 == 0 ? 0.5f : -0.5f);
    if (pistol && frame % 15 == 0) pistol->Fire();
}

/// Keeps the player standing for as many frames as the benchmark takes, so that a level that
/// would end in a loss goes on; the enemies live and die as the fight goes.
struct KeepPlayerAlive {
    explicit KeepPlayerAlive(World& world) : player(world.FindObjectOfType<PlayerVitals>()) {}
    void operator()() const {
        if (player) player->hitPoints = 100;
    }
    PlayerVitals* player = nullptr;
};

/// Static level geometry out of everyone's way: boxes in rows under the floor's far corner.
void AddStaticColliders(World& world, int count) {
    GameObject* parent = world.CreateObject("ExtraColliders");
    for (int i = 0; i < count; ++i) {
        GameObject* box = world.CreateObject("Box", parent);
        box->transform().SetPosition({-95.0f + 2.0f * static_cast<float>(i % 40), -3.0f,
                                      -95.0f + 2.0f * static_cast<float>(i / 40)});
        box->AddComponent<BoxCollider>()->size = {1, 1, 1};
    }
}

// Time and allocations (malloc level, every library's included) per 1/60 s frame of the real
// "GamePlay" scene at level 1 with its enemies about, once it has settled; the player is kept
// standing, the enemies die if the player's shots find them. Arg: extra static colliders in
// the level, which a frame should not pay for.
template <Play kind>
void BM_GamePlayFrame(benchmark::State& state) {
    std::string error;
    std::unique_ptr<Game> game = bench::BootShippedLevel(1, error);
    if (!game) {
        state.SkipWithError(error.c_str());
        return;
    }
    World& world = game->world();
    AddStaticColliders(world, static_cast<int>(state.range(0)));
    Weapon* pistol = nullptr;
    if (GameObject* object = world.FindByPath("Player/Weapons/Pistol"))
        pistol = object->GetComponent<Weapon>();
    const KeepPlayerAlive keepAlive(world);
    int frame = 0;
    // long enough for every routine's wait to have come round and every buffer to have grown
    for (; frame < 600; ++frame) {
        keepAlive();
        if (kind == Play::WalkTurnFire) Drive(world, pistol, frame);
        game->RunFrame();
    }
    const std::size_t allocationsBefore = bench::AllocationCount();
    for (auto _ : state) {
        keepAlive();
        if (kind == Play::WalkTurnFire) Drive(world, pistol, frame++);
        game->RunFrame();
    }
    bench::ReportAllocationsPerFrame(state, allocationsBefore);
}
BENCHMARK(BM_GamePlayFrame<Play::Idle>)->ArgName("extraColliders")->Arg(0)->Arg(2000);
BENCHMARK(BM_GamePlayFrame<Play::WalkTurnFire>)->ArgName("extraColliders")->Arg(0);

// Kept out of line so that a profiler can count the fight's frames alone, without the boots
// between fights ("--toggle-collect=*PlayFightFrame*" under callgrind).
[[gnu::noinline]] void PlayFightFrame(Game& game) {
    game.RunFrame();
}

// A frame of a level's fight as the bot plays it, deaths and spawns included: the player is
// kept standing so the fight runs to its last enemy, and the level is booted again (outside
// the timing) when it is over. Time and allocations per frame; "after 1 s" leaves out each
// fight's first second, where the fresh game's buffers grow.
void BM_FightFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    // a fight the bot cannot finish is begun again after this long
    constexpr int kLongestFight = 300 * 60;
    std::string error;
    std::unique_ptr<Game> game;
    const EnemyManager* enemies = nullptr;
    PlayerVitals* player = nullptr;
    int fights = 0, frames = 0, enemiesLeft = 0;
    double deaths = 0;
    auto start = [&] {
        game = bench::BootShippedLevel(level, error);
        if (!game || !AttachAutoPlayer(game->world())) return false;
        enemies = game->world().FindObjectOfType<EnemyManager>();
        player = game->world().FindObjectOfType<PlayerVitals>();
        enemiesLeft = enemies ? enemies->totalEnemy : 0;
        frames = 0;
        ++fights;
        return enemies && player;
    };
    if (!start()) {
        state.SkipWithError(error.empty() ? "no level to fight" : error.c_str());
        return;
    }
    std::size_t allocations = 0;
    // the fight's own, apart from the growth of the frames just after each boot
    constexpr int kGrowthFrames = 60;
    std::size_t settledAllocations = 0, settledFrames = 0;
    for (auto _ : state) {
        player->hitPoints = 100;
        const std::size_t before = bench::AllocationCount();
        PlayFightFrame(*game);
        const std::size_t made = bench::AllocationCount() - before;
        allocations += made;
        if (frames >= kGrowthFrames) {
            settledAllocations += made;
            ++settledFrames;
        }
        deaths += enemiesLeft - enemies->totalEnemy;
        enemiesLeft = enemies->totalEnemy;
        if (enemiesLeft <= 0 || ++frames >= kLongestFight) {
            state.PauseTiming();
            game.reset();
            const bool started = start();
            state.ResumeTiming();
            if (!started) {
                state.SkipWithError("the level could not be booted again");
                break;
            }
        }
    }
    state.counters["allocs/frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["allocs/frame after 1 s"] =
        settledFrames > 0 ? static_cast<double>(settledAllocations) / settledFrames : 0;
    state.counters["deaths"] = deaths;
    state.counters["fights"] = fights;
}
BENCHMARK(BM_FightFrame)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fps
