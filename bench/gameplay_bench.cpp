#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/content_location.h"
#include "game/game.h"
#include "per_item.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/kit/npc_health.h"
#include "platform/kit/player_vitals.h"
#include "platform/kit/weapon.h"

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

/// Keeps the fight going for as many frames as the benchmark takes: the enemies shoot the
/// player and the player's shots may find them, and a level that ends would measure a panel.
struct KeepAlive {
    explicit KeepAlive(World& world) {
        player = world.FindObjectOfType<PlayerVitals>();
        world.FindObjectsOfType(npcs);
    }
    void operator()() const {
        if (player) player->hitPoints = 100;
        for (NPCHealth* npc : npcs)
            npc->hitPoints = 100;
    }
    PlayerVitals* player = nullptr;
    std::vector<NPCHealth*> npcs;
};

// Time and allocations (malloc level, every library's included) per 1/60 s frame of the real
// "GamePlay" scene with its enemies about, once it has settled; no one dies.
template <Play kind>
void BM_GamePlayFrame(benchmark::State& state) {
    std::string error;
    GameOptions options;
    options.contentDir = FindContentDir("", error);
    options.inMemoryPrefs = true;
    Game game(options);
    if (options.contentDir.empty() || !game.Boot("GamePlay", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    World& world = game.world();
    Weapon* pistol = nullptr;
    if (GameObject* object = world.FindByPath("Player/Weapons/Pistol"))
        pistol = object->GetComponent<Weapon>();
    const KeepAlive keepAlive(world);
    int frame = 0;
    // long enough for every routine's wait to have come round and every buffer to have grown
    for (; frame < 600; ++frame) {
        keepAlive();
        if (kind == Play::WalkTurnFire) Drive(world, pistol, frame);
        game.RunFrame();
    }
    const std::size_t allocationsBefore = bench::AllocationCount();
    for (auto _ : state) {
        keepAlive();
        if (kind == Play::WalkTurnFire) Drive(world, pistol, frame++);
        game.RunFrame();
    }
    bench::ReportAllocationsPerFrame(state, allocationsBefore);
}
BENCHMARK(BM_GamePlayFrame<Play::Idle>);
BENCHMARK(BM_GamePlayFrame<Play::WalkTurnFire>);

}  // namespace
}  // namespace fps
