// Same seed, same inputs: the same fight. A level is played twice and a hash of its final state
// (every NPC's position and hit points, the player's, the enemy count, the shots fired) compared.
// Two games in one process keep to themselves: stepped in turn, each ends as it ends alone in a
// process of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai.h"
#include "ai/npc_gun.h"
#include "game/autoplay/game_state_hash.h"
#include "game/autoplay/level_round.h"
#include "game/autoplay/round_tally.h"
#include "game/game.h"
#include "gameplay/cross_scene_state.h"
#include "gameplay/enemy_manager.h"
#include "gameplay/score_manager.h"
#include "platform/kit/npc_health.h"
#include "platform/kit/player_vitals.h"

namespace fps {
namespace {

std::unique_ptr<Game> BootLevel(int levelIndex, std::uint32_t seed, bool withBot = false) {
    GameOptions options;
    options.inMemoryPrefs = true;
    options.seed = seed;
    auto game = std::make_unique<Game>(options);
    CrossSceneState::Of(game->classWide()).levelNumberM = levelIndex;
    std::string error;
    EXPECT_TRUE(game->Boot("GamePlay", error)) << error;
    if (withBot) {
        EXPECT_TRUE(AttachAutoPlayer(game->world()));
    }
    return game;
}

// The game's own state hash, with what the bot's score and the class-wide values hold beside it.
std::uint64_t HashOf(World& world) {
    StateHash hash;
    hash.Add(HashGameState(world));
    std::vector<AI*> npcs;
    world.FindObjectsOfType(npcs);
    for (const AI* npc : npcs)
        hash.Add(npc->look.targetVisible);
    if (const auto* tally = world.FindObjectOfType<RoundTally>()) {
        hash.Add(tally->shots);
        hash.Add(tally->hits);
        hash.Add(tally->kills);
        hash.Add(tally->clearedTime);
    }
    hash.Add(ScoreManager::score(world));
    hash.Add(CrossSceneState::Of(world).levelNumberM);
    return hash.value();
}

std::uint64_t PlayLevel(int levelIndex, std::uint32_t seed, double seconds, bool withBot = false) {
    auto game = BootLevel(levelIndex, seed, withBot);
    game->RunFrames(static_cast<int>(seconds * 60));
    return HashOf(game->world());
}

/// What `play` returns when it runs in a child process of its own; 0 when the child fails.
std::uint64_t InChildProcess(const std::function<std::uint64_t()>& play) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return 0;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        const std::uint64_t result = play();
        const bool sent = write(pipeEnds[1], &result, sizeof result) == sizeof result;
        _exit(sent ? 0 : 1);
    }
    close(pipeEnds[1]);
    std::uint64_t result = 0;
    if (child < 0 || read(pipeEnds[0], &result, sizeof result) != sizeof result) result = 0;
    close(pipeEnds[0]);
    int status = 0;
    if (child > 0) waitpid(child, &status, 0);
    return result;
}

TEST(DeterminismTest, OneSeedPlaysALevelTheSameWayTwice) {
    // level 6: seven NPCs, watchers and patrols, fighting a player who stands still
    const std::uint64_t first = PlayLevel(5, 11, 25);
    const std::uint64_t second = PlayLevel(5, 11, 25);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, PlayLevel(5, 12, 25));  // the seed matters: the spread and the waits
}

// The class-wide values (the level to play, the balance, the ad manager), the transforms' change
// stamps and the generator are each game's own: two games booted side by side and stepped in
// turn, with the bot playing, end as each ends alone in its own process.
TEST(DeterminismTest, TwoGamesInOneProcessPlayAsTwoProcessesDo) {
    constexpr double kSeconds = 20;
    const std::uint64_t firstAlone = InChildProcess([] { return PlayLevel(0, 3, kSeconds, true); });
    const std::uint64_t secondAlone =
        InChildProcess([] { return PlayLevel(1, 8, kSeconds, true); });
    ASSERT_NE(firstAlone, 0u);
    ASSERT_NE(secondAlone, 0u);

    auto first = BootLevel(0, 3, true);
    auto second = BootLevel(1, 8, true);
    for (int frame = 0; frame < static_cast<int>(kSeconds * 60); ++frame) {
        first->RunFrame();
        second->RunFrame();
    }
    EXPECT_EQ(HashOf(first->world()), firstAlone);
    EXPECT_EQ(HashOf(second->world()), secondAlone);
}

// A replay hashes the game every second with what it found in the scene the time before, as
// long as the scene is the same: a hasher kept over a fight agrees with a fresh hash each
// second, through deaths, an NPC removed and one taking a component.
TEST(DeterminismTest, AHasherKeptOverAGameAgreesWithAFreshHashEverySecond) {
    auto game = BootLevel(9, 4, true);  // level 10, the bot fighting
    World& world = game->world();
    const EnemyManager* enemies = world.FindObjectOfType<EnemyManager>();
    ASSERT_NE(enemies, nullptr);
    const int enemiesAtStart = enemies->totalEnemy;
    GameStateHasher kept(world);
    for (int second = 1; second <= 25; ++second) {
        game->RunFrames(60);
        std::vector<AI*> npcs;
        world.FindObjectsOfType(npcs);
        ASSERT_FALSE(npcs.empty());
        if (second == 5) world.Destroy(&npcs.back()->gameObject());
        if (second == 8) npcs.front()->gameObject().AddComponent<NPCHealth>();
        if (second == 5 || second == 8) game->RunFrame();
        EXPECT_EQ(kept(), HashGameState(world)) << "second " << second;
    }
    EXPECT_LT(enemies->totalEnemy, enemiesAtStart);  // the bot killed some: the scene changed
}

}  // namespace
}  // namespace fps
