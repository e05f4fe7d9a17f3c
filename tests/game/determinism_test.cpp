// Same seed, same inputs: the same fight. A level is played twice and a hash of its final state
// (every NPC's position and hit points, the player's, the enemy count, the shots fired) compared.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ai/ai.h"
#include "ai/npc_gun.h"
#include "game/autoplay/game_state_hash.h"
#include "game/game.h"
#include "gameplay/cross_scene_state.h"
#include "gameplay/enemy_manager.h"
#include "platform/kit/npc_health.h"
#include "platform/kit/player_vitals.h"

namespace fps {
namespace {

std::uint64_t PlayLevel(int levelIndex, std::uint32_t seed, double seconds) {
    CrossSceneState::levelNumberM = levelIndex;
    GameOptions options;
    options.inMemoryPrefs = true;
    options.seed = seed;
    Game game(options);
    std::string error;
    EXPECT_TRUE(game.Boot("GamePlay", error)) << error;
    game.RunFrames(static_cast<int>(seconds * 60));

    World& world = game.world();
    StateHash hash;
    std::vector<AI*> npcs;
    world.FindObjectsOfType(npcs);
    hash.Add(npcs.size());
    for (const AI* npc : npcs) {
        hash.Add(npc->transform().position());
        hash.Add(npc->transform().rotation());
        hash.Add(npc->gameObject().GetComponent<NPCHealth>()->hitPoints);
        hash.Add(npc->gunComponent->shotsFired);
        hash.Add(npc->targetVisible);
    }
    const auto* vitals = world.FindObjectOfType<PlayerVitals>();
    hash.Add(vitals->hitPoints);
    hash.Add(world.FindObjectOfType<EnemyManager>()->totalEnemy);
    hash.Add(world.random().Value());
    CrossSceneState::levelNumberM = 0;
    return hash.value();
}

TEST(DeterminismTest, OneSeedPlaysALevelTheSameWayTwice) {
    // level 6: seven NPCs, watchers and patrols, fighting a player who stands still
    const std::uint64_t first = PlayLevel(5, 11, 25);
    const std::uint64_t second = PlayLevel(5, 11, 25);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, PlayLevel(5, 12, 25));  // the seed matters: the spread and the waits
}

}  // namespace
}  // namespace fps
