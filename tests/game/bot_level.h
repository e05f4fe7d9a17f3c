#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/autoplay/auto_player.h"
#include "game/autoplay/level_round.h"
#include "game/autoplay/round_tally.h"
#include "game/game.h"
#include "game/game_types.h"
#include "gameplay/cross_scene_state.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/reflect/type_registry.h"

namespace fps::test {

/// A level of the real gameplay scene from a fresh store, with the bot put on the player
/// unless asked not to. Level 1's player stands at (0, 0, 60) facing -z, its two enemies at
/// (-8, 0, 30) and (-4, 0, 30).
inline std::unique_ptr<Game> StartLevel(int level, std::uint32_t seed = 1, bool withBot = true,
                                        int weapon = 0) {
    GameOptions options;
    options.inMemoryPrefs = true;
    options.seed = seed;
    auto game = std::make_unique<Game>(options);
    GameTypes().ResetStatics();
    game->prefs().SetInt("currentWeapon", weapon);
    CrossSceneState::levelNumberM = level - 1;
    std::string error;
    EXPECT_TRUE(game->Boot("GamePlay", error)) << error;
    if (withBot) {
        EXPECT_TRUE(AttachAutoPlayer(game->world()));
    }
    return game;
}

/// A solid box of level geometry, `size` metres, centred at `centre`.
inline GameObject& AddWall(World& world, Vec3 centre, Vec3 size) {
    GameObject* wall = world.CreateObject("TestWall");
    wall->transform().SetPosition(centre);
    wall->AddComponent<BoxCollider>()->size = size;
    return *wall;
}

inline void RunSeconds(Game& game, double seconds) {
    game.RunFrames(static_cast<int>(seconds / Game::kFrameSeconds));
}

}  // namespace fps::test
