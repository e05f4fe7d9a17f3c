#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/autoplay/auto_player.h"
#include "game/autoplay/level_round.h"
#include "game/autoplay/round_tally.h"
#include "game/game.h"
#include "game/game_types.h"
#include "gameplay/cross_scene_state.h"
#include "gameplay/enemy_manager.h"
#include "platform/core/world.h"
#include "platform/kit/mouse_look.h"
#include "platform/kit/npc_health.h"
#include "platform/kit/player_vitals.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/collider.h"
#include "platform/reflect/type_registry.h"
#include "support/boxes.h"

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
    game->prefs().SetInt("currentWeapon", weapon);
    CrossSceneState::Of(game->classWide()).levelNumberM = level - 1;
    std::string error;
    EXPECT_TRUE(game->Boot("GamePlay", error)) << error;
    if (withBot) {
        EXPECT_TRUE(AttachAutoPlayer(game->world()));
    }
    return game;
}

/// A solid box of level geometry, `size` metres, centred at `centre`.
inline GameObject& AddWall(World& world, Vec3 centre, Vec3 size) {
    return AddBox(world, "TestWall", centre, size).gameObject();
}

/// Where the player stands on a range.
inline constexpr Vec3 kRangeStart{0, 0, 60};

/// What a range holds, unless a test says otherwise. The player stands at kRangeStart,
/// turned to `yaw`; two bodies stand 30 m
/// ahead of it, 8 and 4 m to its right (-x).
struct RangeLayout {
    int level = 1;    ///< the level set up, for its index and what it shows
    float yaw = 180;  ///< degrees; 180 faces -z
    std::vector<Vec3> enemies{{-8, 0, 30}, {-4, 0, 30}};
};

/// The gameplay scene made a shooting range, so that a test does not hang on how the levels are
/// laid out: every level's area put away, plain standing bodies (100 hit points,
/// a capsule on the NPC layer, named Target1, Target2, ... under "Range") where the layout says,
/// the enemy count to match, and the player turned. The bot is put on the player
/// last, unless asked not to.
inline std::unique_ptr<Game> StartRange(const RangeLayout& layout = {}, bool withBot = true,
                                        std::uint32_t seed = 1) {
    auto game = StartLevel(layout.level, seed, false);
    World& world = game->world();
    // every level's area (walls, cover, enemies, friends, triggers) is put away; the range is
    // the bare floor, the player where a range starts whatever the level
    if (GameObject* levels = world.FindByPath("Levels")) levels->SetActive(false);
    GameObject* player = world.FindByPath("Player");
    player->transform().SetPosition(kRangeStart);
    player->transform().SetRotation(math::FromEuler({0, 180, 0}));
    // the enemies' agents had the level baked at boot, its walls included
    world.navigation().Rebake();
    GameObject* range = world.CreateObject("Range");
    for (std::size_t i = 0; i < layout.enemies.size(); ++i) {
        GameObject* body = world.CreateObject("Target" + std::to_string(i + 1), range);
        body->SetLayer(layers::kNPC);
        body->transform().SetPosition(layout.enemies[i]);
        CapsuleCollider* capsule = body->AddComponent<CapsuleCollider>();
        capsule->radius = 0.4f;
        capsule->height = 1.8f;
        capsule->center = {0, 0.9f, 0};
        body->AddComponent<NPCHealth>()->hitPoints = 100;
    }
    world.FindObjectOfType<EnemyManager>()->totalEnemy = static_cast<int>(layout.enemies.size());
    world.FindObjectOfType<MouseLook>()->horizontalAngle = layout.yaw;
    game->RunFrame();  // the view turns
    if (withBot) {
        EXPECT_TRUE(AttachAutoPlayer(world));
    }
    return game;
}

inline void RunSeconds(Game& game, double seconds) {
    game.RunFrames(static_cast<int>(seconds / Game::kFrameSeconds));
}

}  // namespace fps::test
