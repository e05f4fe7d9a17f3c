#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/ai.h"
#include "ai/npc_spawner.h"
#include "game/game_types.h"
#include "gameplay/cross_scene_state.h"
#include "gameplay/enemy_manager.h"
#include "gameplay/health_pickup.h"
#include "platform/kit/ammo_pickup.h"
#include "platform/kit/move_trigger.h"
#include "platform/kit/waypoint_group.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation.h"
#include "platform/scene/scene_loader.h"
#include "support/test_world.h"

namespace fps {
namespace {

/// The shipped gameplay scene set up as level `level` (1 to 20), a few frames in: the level's
/// group and what is shown with it have started.
struct ShippedLevel {
    explicit ShippedLevel(int level) {
        RegisterGameTypes(env.types);
        CrossSceneState::Of(env.world()).levelNumberM = level - 1;
        std::string error;
        EXPECT_TRUE(SceneLoader::LoadInto(env.world(), FPS_CONTENT_DIR "/scenes/GamePlay.json",
                                          FPS_CONTENT_DIR, error))
            << error;
        env.Step(3, 1.0 / 60);
        area = env.world().FindByPath("Levels/Level" + std::to_string(level));
    }

    test::TestWorld env;
    GameObject* area = nullptr;
};

bool Within(const GameObject& object, const GameObject& root) {
    for (const GameObject* at = &object; at; at = at->parent())
        if (at == &root) return true;
    return false;
}

// Every level's NPCs stand on the navigation mesh its walls and cover leave, and so do the
// points they and the player are sent to: no NPC reports itself off the mesh and stands still.
TEST(LevelContent, EveryLevelsNpcsAndPointsStandOnTheMesh) {
    for (int level = 1; level <= 20; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ShippedLevel shipped(level);
        ASSERT_NE(shipped.area, nullptr);
        World& world = shipped.env.world();
        EXPECT_FALSE(shipped.env.Logged("NPC can't find Navmesh"));
        EXPECT_TRUE(shipped.env.Errors().empty()) << shipped.env.Errors().front();

        std::vector<AI*> npcs;
        world.FindObjectsOfType(npcs, false);
        int inLevel = 0;
        for (const AI* npc : npcs) {
            if (!Within(npc->gameObject(), *shipped.area)) continue;
            ++inLevel;
            const NavMeshAgent* agent = npc->gameObject().GetComponent<NavMeshAgent>();
            EXPECT_TRUE(agent && agent->isOnNavMesh()) << npc->gameObject().Path();
        }
        std::vector<NPCSpawner*> spawners;
        world.FindObjectsOfType(spawners, true);
        int sending = 0;
        for (const NPCSpawner* spawner : spawners) {
            if (!Within(spawner->gameObject(), *shipped.area)) continue;
            // one counted enemy, one NPC sent
            EXPECT_EQ(spawner->spawnCount, 1) << spawner->gameObject().Path();
            ++sending;
        }
        // every enemy counted is an NPC up and running or a spawner that sends one
        const GameObject* group =
            world.FindByPath("Levels/Level" + std::to_string(level) + "/Enemies");
        int hostile = 0;
        for (const GameObject* child : group->children())
            hostile += child->GetComponent<AI>() != nullptr;
        EXPECT_EQ(hostile + sending, world.FindObjectOfType<EnemyManager>()->totalEnemy);
        EXPECT_EQ(hostile + sending, level + 1);
        EXPECT_GE(inLevel, hostile);

        std::vector<Vec3> points;
        std::vector<std::string> names;
        auto add = [&](const GameObject& object) {
            points.push_back(object.transform().position());
            names.push_back(object.Path());
        };
        add(*world.FindByPath("Player"));
        // what the player must reach, and where a hunter sets out to reach the player
        auto walkFromTheSpawn = [&](const GameObject& object) {
            std::vector<Vec3> corners;
            EXPECT_EQ(world.navigation().CalculatePath(points.front(),
                                                       object.transform().position(), corners),
                      NavPathStatus::Complete)
                << object.Path();
            add(object);
        };
        std::vector<WaypointGroup*> routes;
        world.FindObjectsOfType(routes, true);
        for (const WaypointGroup* route : routes) {
            if (!Within(route->gameObject(), *shipped.area)) continue;
            for (const GameObject* waypoint : route->gameObject().children())
                add(*waypoint);
        }
        for (const NPCSpawner* spawner : spawners)
            if (Within(spawner->gameObject(), *shipped.area))
                walkFromTheSpawn(spawner->gameObject());
        std::vector<MoveTrigger*> triggers;
        world.FindObjectsOfType(triggers, true);
        for (const MoveTrigger* trigger : triggers) {
            if (!Within(trigger->gameObject(), *shipped.area)) continue;
            add(trigger->gameObject());
            if (const GameObject* post = trigger->movePosition.Get()) add(*post);
        }
        // the ammunition boxes (from level 4 on) and the health packs: a walk from the spawn each
        std::vector<AmmoPickup*> boxes;
        world.FindObjectsOfType(boxes, true);
        int supplied = 0;
        for (const AmmoPickup* box : boxes) {
            if (!Within(box->gameObject(), *shipped.area)) continue;
            ++supplied;
            walkFromTheSpawn(box->gameObject());
        }
        std::vector<HealthPickup*> packs;
        world.FindObjectsOfType(packs, true);
        for (const HealthPickup* pack : packs)
            if (Within(pack->gameObject(), *shipped.area)) walkFromTheSpawn(pack->gameObject());
        EXPECT_EQ(supplied > 0, level >= 4);
        for (std::size_t i = 0; i < points.size(); ++i)
            EXPECT_TRUE(world.navigation().SamplePosition(points[i], 0.5f)) << names[i];

        // the med station of the late levels is shown, and a walk from the spawn ends within
        // its reach: it stands where the bays of levels 17 to 20 meet, fenced apart, so the
        // walk ends in the level's own bay, by the fence, not on the station itself
        const GameObject* health = world.FindByPath("Health");
        EXPECT_EQ(health->activeSelf(), level >= 17);
        if (level >= 17) {
            std::vector<Vec3> corners;
            const Vec3 station = health->transform().position();
            EXPECT_NE(world.navigation().CalculatePath(points.front(), station, corners),
                      NavPathStatus::Invalid);
            ASSERT_FALSE(corners.empty());
            EXPECT_LE(glm::distance(corners.back(), station),
                      health->GetComponent<HealthPickup>()->radius);
        }
    }
}

// Friends and move triggers belong to their level alone: shown with its group, hidden in every
// other level, so that no level meets another's friends.
TEST(LevelContent, FriendsAndTriggersAreShownOnlyWithTheirLevel) {
    struct Case {
        int level;
        const char* shown;
        const char* hidden;
    };
    const Case cases[] = {
        {10, "Levels/Level10/Friends", "Levels/Level9/Friends"},
        {10, "Levels/Level10/Triggers", "Levels/Level12/Triggers"},
        {1, nullptr, "Levels/Level10/Friends"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + (c.shown ? c.shown : ""));
        ShippedLevel shipped(c.level);
        World& world = shipped.env.world();
        if (c.shown) {
            EXPECT_TRUE(world.FindByPath(c.shown)->activeInHierarchy());
        }
        EXPECT_FALSE(world.FindByPath(c.hidden)->activeInHierarchy());
    }
}

}  // namespace
}  // namespace fps
