/*
 * Prepares the gameplay scene for the chosen level. Start copies the level index from the
 * cross-scene state, then EnableLevel activates the matching enemy group and playerSpawn moves the
 * player to the matching spawn point. Both use the stored `level` as an index into their own list,
 * so it has to be set before either runs. Unassigned references are logged and skipped rather than
 * stopping the set-up.
 */
#include "gameplay/enemy_manager.h"

#include <string>

#include "gameplay/cross_scene_state.h"
#include "platform/core/world.h"
#include "platform/log/log.h"

namespace fps {

namespace {
// Level indexes count from 0, so with indexes 0 to 19 Health is shown on the last four, 16 to 19.
constexpr int kFirstLevelWithHealth = 16;
}

void EnemyManager::Describe(Builder<EnemyManager>& type) {
    type.Field("enemylevelObj", &EnemyManager::enemylevelObj)
        .Field("playerSpwanpoint", &EnemyManager::playerSpwanpoint)
        .Field("playerTrans", &EnemyManager::playerTrans)
        .Field("Health", &EnemyManager::Health)
        .Field("level", &EnemyManager::level)
        .Field("totalEnemy", &EnemyManager::totalEnemy)
        .Operation("EnableLevel", &EnemyManager::EnableLevel)
        .Operation("playerSpawn", &EnemyManager::playerSpawn);
}

void EnemyManager::Start() {
    level = CrossSceneState::Of(world()).levelNumberM;
    if (GameObject* health = Health.Get()) {
        health->SetActive(level >= kFirstLevelWithHealth);
    } else {
        Log::Error("EnemyManager on '{}': Health is not assigned", gameObject().Path());
    }
    EnableLevel();
    playerSpawn();
}

void EnemyManager::EnableLevel() {
    for (std::size_t i = 0; i < enemylevelObj.size(); ++i) {
        GameObject* group = enemylevelObj[i].Get();
        if (!group) {
            Log::Error("EnemyManager on '{}': enemy group {} is not assigned", gameObject().Path(),
                       i);
            continue;
        }
        // If `level` matches no index, every assigned group is switched off and totalEnemy keeps
        // its earlier value.
        if (static_cast<int>(i) == level) {
            group->SetActive(true);
            // Counts only the group's direct children, so each enemy has to sit directly under its
            // group.
            totalEnemy = static_cast<int>(group->children().size());
            Log::Info(std::to_string(totalEnemy));
        } else {
            group->SetActive(false);
        }
    }
}

void EnemyManager::playerSpawn() {
    // A level without an entry in the list leaves the player where it is, with no log line.
    if (level < 0 || level >= static_cast<int>(playerSpwanpoint.size())) return;
    GameObject* spawn = playerSpwanpoint[static_cast<std::size_t>(level)].Get();
    GameObject* player = playerTrans.Get();
    if (!spawn || !player) {
        // When both references are missing, only playerTrans is reported.
        if (player) {
            Log::Error("EnemyManager on '{}': spawn point {} is not assigned", gameObject().Path(),
                       level);
        } else {
            Log::Error("EnemyManager on '{}': playerTrans is not assigned", gameObject().Path());
        }
        return;
    }
    player->transform().SetPosition(spawn->transform().position());
    player->transform().SetRotation(spawn->transform().rotation());
}

}  // namespace fps
