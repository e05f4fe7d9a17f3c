#pragma once

#include <string>
#include <vector>

#include "game/game_types.h"
#include "gameplay/cross_scene_state.h"
#include "support/test_world.h"

namespace fps::test {

/// What a small gameplay scene holds: one enemy group per entry (its enemy count), the spawn
/// points, and the enemy count as the scene editor left it.
struct LevelLayout {
    std::vector<int> groupSizes;
    int spawnPoints = 0;
    int sceneEnemyCount = 0;
};

/// Spawn point i stands at (10 i, 0, 5) turned 30 (i + 1) degrees about y; the player starts at
/// the origin, unturned.
inline Vec3 SpawnPosition(int i) {
    return {10.0f * static_cast<float>(i), 0, 5};
}
inline Vec3 SpawnEuler(int i) {
    return {0, 30.0f * static_cast<float>(i + 1), 0};
}

inline std::string Vec3Json(Vec3 v) {
    return "[" + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z) + "]";
}

/// A level set-up with its groups of plain NPC bodies, spawn points, a `Health` object and the
/// player. The groups and the NPCs start hidden and shown as they would in the gameplay scene.
inline std::string LevelSceneJson(const LevelLayout& layout) {
    std::string groups, groupRefs, spawns, spawnRefs;
    for (std::size_t g = 0; g < layout.groupSizes.size(); ++g) {
        std::string name = "Group" + std::to_string(g);
        std::string enemies;
        for (int e = 0; e < layout.groupSizes[g]; ++e) {
            enemies += std::string(e ? "," : "") + R"({"name": "Enemy)" + std::to_string(e) +
                       R"(", "components": [{"type": "NPCHealth", "hitPoints": 50}]})";
        }
        groups += std::string(g ? "," : "") + R"({"name": ")" + name + R"(", "children": [)" +
                  enemies + "]}";
        groupRefs += std::string(g ? "," : "") + "\"Enemies/" + name + "\"";
    }
    for (int s = 0; s < layout.spawnPoints; ++s) {
        std::string name = "Spawn" + std::to_string(s);
        spawns += std::string(s ? "," : "") + R"({"name": ")" + name + R"(", "position": )" +
                  Vec3Json(SpawnPosition(s)) + R"(, "rotation": )" + Vec3Json(SpawnEuler(s)) + "}";
        spawnRefs += std::string(s ? "," : "") + "\"SpawnPoints/" + name + "\"";
    }
    return R"({"objects": [
        {"name": "EnemyManager", "components": [{"type": "EnemyManager",
            "enemylevelObj": [)" +
           groupRefs + R"(], "playerSpwanpoint": [)" + spawnRefs +
           R"(], "playerTrans": "Player", "Health": "Health", "totalEnemy": )" +
           std::to_string(layout.sceneEnemyCount) + R"(}]},
        {"name": "Enemies", "children": [)" +
           groups + R"(]},
        {"name": "SpawnPoints", "children": [)" +
           spawns + R"(]},
        {"name": "Health", "active": false},
        {"name": "Player", "components": [{"type": "PlayerVitals"}]}
    ]})";
}

/// A test world that knows every game type, with the level index set for the scene to load.
class GameplayWorld : public TestWorld {
public:
    explicit GameplayWorld(int levelIndex = 0) {
        RegisterGameTypes(types);
        CrossSceneState::Of(world()).levelNumberM = levelIndex;
    }
    GameplayWorld(const GameplayWorld&) = delete;
    GameplayWorld& operator=(const GameplayWorld&) = delete;

    GameObject& Object(std::string_view path) {
        GameObject* object = world().FindByPath(path);
        EXPECT_NE(object, nullptr) << path;
        return *object;
    }
    template <class T>
    T& Get(std::string_view path) {
        T* component = Object(path).GetComponent<T>();
        EXPECT_NE(component, nullptr) << path;
        return *component;
    }
};

}  // namespace fps::test
