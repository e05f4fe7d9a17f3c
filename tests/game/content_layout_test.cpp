/*
 * Loads scenes from the shipped content into a bare test world and checks properties the game's
 * code relies on. Each test builds its own TestWorld and fills it through LoadShipped, so no state
 * passes between scenes. One test compares collider layers with roles, the other queries the
 * Arena's navigation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_types.h"
#include "platform/kit/npc_health.h"
#include "platform/kit/player_walker.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/scene/scene_loader.h"
#include "support/test_world.h"

namespace fps {
namespace {

/// What enemies' sight tests (layers 0, 10, 11, 13, 20).
constexpr LayerMask kSightMask{1059841u};

// Returns void because ASSERT_TRUE needs it; a failed load leaves only this helper, and the
// callers' own first asserts then stop them.
void LoadShipped(test::TestWorld& env, const std::string& scene) {
    RegisterGameTypes(env.types);
    std::string error;
    ASSERT_TRUE(SceneLoader::LoadInto(env.world(), FPS_CONTENT_DIR "/scenes/" + scene + ".json",
                                      FPS_CONTENT_DIR, error))
        << error;
}

// Sight and the use action read meaning into layers; every collider of the shipped scenes,
// active or not, sits on the layer its role asks for.
TEST(ContentLayout, EveryColliderSitsOnTheLayerOfItsRole) {
    for (const char* scene : {"GamePlay", "Arena"}) {
        SCOPED_TRACE(scene);
        test::TestWorld env;
        LoadShipped(env, scene);
        std::vector<PlayerWalker*> walkers;
        env.world().FindObjectsOfType(walkers, true);
        ASSERT_EQ(walkers.size(), 1u);
        // One step runs before the walker's two colliders are read; the branches below identify
        // them by pointer, so both must be set.
        env.Step(1, 1.0 / 60);
        const PlayerWalker& walker = *walkers.front();
        ASSERT_TRUE(walker.bodyCapsule && walker.leanCollider);

        std::vector<Collider*> colliders;
        env.world().FindObjectsOfType(colliders, true);
        int bodies = 0;
        for (const Collider* collider : colliders) {
            const GameObject& object = collider->gameObject();
            SCOPED_TRACE(object.Path());
            const int layer = object.layer();
            // Looked up through the parents, so a collider on a child of an NPC counts as its
            // body. This branch comes first: an NPC's trigger must be on the NPC layer too.
            if (object.GetComponentInParent<NPCHealth>()) {
                EXPECT_EQ(layer, layers::kNPC);
                ++bodies;
            } else if (collider == walker.bodyCapsule.Get()) {
                EXPECT_EQ(layer, layers::kPlayer);
            } else if (collider == walker.leanCollider.Get()) {
                EXPECT_EQ(layer, layers::kPlayerLean);
            } else if (collider->isTrigger) {
                // A trigger on a sight layer could be hit by the enemies' sight tests.
                EXPECT_FALSE(kSightMask.Contains(layer));
            } else {
                EXPECT_TRUE(LayerMask::LevelGeometry().Contains(layer));
            }
        }
        // Keeps the NPC check from passing on no bodies at all: GamePlay must have some, Arena
        // none.
        EXPECT_EQ(bodies > 0, std::string(scene) == "GamePlay");
    }
}

// The arena: a flat floor at height 0 walkable everywhere but through the wall 10 m ahead.
TEST(ContentLayout, TheArenaIsWalkableAroundItsWall) {
    test::TestWorld env;
    LoadShipped(env, "Arena");
    Navigation& navigation = env.world().navigation();
    NavMeshHit hit;
    ASSERT_TRUE(navigation.SamplePosition({0, 0, 0}, 0.5f, &hit));
    EXPECT_NEAR(hit.position.y, 0, 0.2f);
    EXPECT_TRUE(navigation.SamplePosition({25, 0, -25}, 0.5f));
    // The small radius keeps the search from reaching the floor beside the wall.
    EXPECT_FALSE(navigation.SamplePosition({0, 0, 10}, 0.3f)) << "inside the wall";

    std::vector<Vec3> corners;
    ASSERT_EQ(navigation.CalculatePath({0, 0, 0}, {0, 0, 20}, corners), NavPathStatus::Complete);
    float length = 0;
    for (std::size_t i = 1; i < corners.size(); ++i)
        length += math::Distance(corners[i - 1], corners[i]);
    // Straight through would be 20 m; by a point 10 m ahead and 5 m aside it is 2 * sqrt(125),
    // about 22.4 m, so 21 separates the two.
    EXPECT_GT(length, 21) << "the walk goes round the wall's end, 5 m to the side";
    EXPECT_TRUE(navigation.Raycast({0, 0, 0}, {0, 0, 20})) << "straight ahead the wall stands";
}

}  // namespace
}  // namespace fps
