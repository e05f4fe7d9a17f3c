#include <gtest/gtest.h>

#include <string>

#include "gameplay/enemy_manager.h"
#include "support/level_fixture.h"
#include "platform/core/math.h"
#include "platform/scene/scene_loader.h"

namespace fps {
namespace {

using test::GameplayWorld;

// The shipped gameplay scene, as the level designer left it, for a few level indices. (Which
// way the player faces afterwards is the camera rig's business.)
TEST(GamePlayScene, EachLevelStartsAtItsSpawnPointWithMoreEnemiesThanTheLast) {
    int previousCount = 0;
    for (int level : {0, 3, 12, 19}) {
        SCOPED_TRACE("level index " + std::to_string(level));
        GameplayWorld game(level);
        std::string error;
        ASSERT_TRUE(SceneLoader::LoadInto(game.world(), FPS_CONTENT_DIR "/scenes/GamePlay.json",
                                          FPS_CONTENT_DIR, error))
            << error;
        game.Step(1, 1.0 / 60);

        const auto& manager = game.Get<EnemyManager>("EnemyManager");
        EXPECT_GT(manager.totalEnemy, previousCount);
        previousCount = manager.totalEnemy;
        const Transform& spawn =
            game.Object("Levels/Level" + std::to_string(level + 1) + "/Spawn").transform();
        const Transform& player = game.Object("Player").transform();
        // within what the walker settles onto the ground in the first frame
        EXPECT_LT(math::Distance(player.position(), spawn.position()), 0.05f);
    }
}

}  // namespace
}  // namespace fps
