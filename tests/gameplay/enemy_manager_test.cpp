/*
 * Checks how EnemyManager sets up a scene for a level index and how the deaths of NPCs change its
 * count. Scenes are added to a GameplayWorld, loaded and stepped once before the first check reads
 * them. The count starts from the children of the chosen enemy group and falls when an NPCHealth
 * dies, whether by damage or by a direct call. In the last test a CountWitness stands in for the
 * manager, to see at which moment of a death the count is lowered.
 */
#include "gameplay/enemy_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/level_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/core/math.h"
#include "platform/kit/npc_health.h"

namespace fps {
namespace {

using test::GameplayWorld;
using test::LevelLayout;
using test::LevelSceneJson;

// Two quaternions q and -q are the same rotation, so the sign of the dot product is dropped. For
// unit quaternions, which both must be, the result is the cosine of half the angle between them;
// the tolerance lets about half a degree pass.
bool SameRotation(Quat a, Quat b) {
    return std::abs(std::abs(glm::dot(a, b)) - 1) < 1e-5f;
}

TEST(EnemyManager, TurnsTheSceneIntoTheChosenLevel) {
    struct Case {
        const char* what;
        int level;
        LevelLayout layout;
        int shownGroup;  // -1: none
        int count;
        bool healthShown;
        bool playerAtSpawn;
    };
    // The level index picks the group by position: index 3 of the sizes {2, 1, 4, 3} shows the
    // last group and counts its 3 children. Index 5 finds no group among two, so the count of 7
    // from the scene stays. The player moves only if a spawn point exists for the index; otherwise
    // it remains at the origin.
    const Case cases[] = {
        {"level 3", 3, {{2, 1, 4, 3}, 4, 0}, 3, 3, false, true},
        {"an enemy group without children", 1, {{2, 0, 4}, 3, 0}, 1, 0, false, true},
        {"no group for the index keeps the scene's count", 5, {{2, 1}, 2, 7}, -1, 7, false, false},
        {"no group, no count set in the scene", 5, {{2, 1}, 2, 0}, -1, 0, false, false},
        {"a group but no spawn point", 2, {{1, 1, 5}, 1, 0}, 2, 5, false, false},
        {"index 15 hides the health pack", 15, {{}, 0, 0}, -1, 0, false, false},
        {"index 16 shows the health pack", 16, {{}, 0, 0}, -1, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, with the level index set before the scene is loaded.
        GameplayWorld game(c.level);
        game.AddScene("Level", LevelSceneJson(c.layout));
        game.Load("Level");
        game.Step();

        const auto& manager = game.Get<EnemyManager>("EnemyManager");
        EXPECT_EQ(manager.level, c.level);
        EXPECT_EQ(manager.totalEnemy, c.count);
        // Looks at all groups, so one wrongly left on is found too. With shownGroup at -1 none may
        // be active.
        for (std::size_t g = 0; g < c.layout.groupSizes.size(); ++g) {
            EXPECT_EQ(game.Object("Enemies/Group" + std::to_string(g)).activeSelf(),
                      static_cast<int>(g) == c.shownGroup)
                << "group " << g;
        }
        if (c.shownGroup >= 0) {
            EXPECT_TRUE(game.Logged(std::to_string(c.count)));
        }
        EXPECT_EQ(game.Object("Health").activeSelf(), c.healthShown);

        const Transform& player = game.Object("Player").transform();
        Vec3 position = c.playerAtSpawn ? test::SpawnPosition(c.level) : Vec3{0, 0, 0};
        Quat rotation =
            c.playerAtSpawn ? math::FromEuler(test::SpawnEuler(c.level)) : math::Identity();
        EXPECT_LT(math::Distance(player.position(), position), 1e-4f);
        EXPECT_TRUE(SameRotation(player.rotation(), rotation));
        // The message after << is evaluated only when the check fails, so front() is not called on
        // an empty list.
        EXPECT_TRUE(game.Errors().empty()) << game.Errors().front();
    }
}

TEST(EnemyManager, EveryDeathLowersTheCountByExactlyOne) {
    GameplayWorld game(0);
    game.AddScene("Level", LevelSceneJson({{4}, 1, 0}));
    game.Load("Level");
    game.Step();
    const auto& manager = game.Get<EnemyManager>("EnemyManager");
    ASSERT_EQ(manager.totalEnemy, 4);

    auto& plain = game.Get<NPCHealth>("Enemies/Group0/Enemy0");
    // Damage adds up: 20 leaves the enemy alive, and 30 more, 50 in all, kills it.
    plain.ApplyDamage(20);
    EXPECT_EQ(manager.totalEnemy, 4);
    plain.ApplyDamage(30);
    EXPECT_EQ(manager.totalEnemy, 3);
    // None of these three calls on an enemy already dead may lower the count again, whichever way
    // of dying they take.
    plain.ApplyDamage(30);
    plain.Die();
    plain.RagDollDie();
    EXPECT_EQ(manager.totalEnemy, 3);

    auto& ragdoll = game.Get<NPCHealth>("Enemies/Group0/Enemy1");
    // Set before the damage, so that the same ApplyDamage takes the ragdoll way of dying.
    ragdoll.useRagdoll = true;
    ragdoll.ApplyDamage(80);
    EXPECT_EQ(manager.totalEnemy, 2);

    game.Get<NPCHealth>("Enemies/Group0/Enemy2").Die();
    game.Get<NPCHealth>("Enemies/Group0/Enemy3").RagDollDie();
    EXPECT_EQ(manager.totalEnemy, 0);
    // Dead enemies leave the group during this step, so the references plain and ragdoll must not
    // be used after it.
    game.Step();
    EXPECT_TRUE(game.Object("Enemies/Group0").children().empty());
}

TEST(EnemyManager, AnEnemyOutsideTheShownGroupStillCounts) {
    // an NPC placed elsewhere in the level, created before the level set-up in scene order
    GameplayWorld game(0);
    game.AddScene("Level", R"({"objects": [
        {"name": "Stray", "components": [{"type": "NPCHealth", "hitPoints": 10}]},
        {"name": "EnemyManager", "components": [{"type": "EnemyManager",
            "enemylevelObj": ["Group"]}]},
        {"name": "Group", "children": [{"name": "A"}, {"name": "B"}]}
    ]})");
    game.Load("Level");
    game.Step();
    const auto& manager = game.Get<EnemyManager>("EnemyManager");
    // The 2 are the children A and B, though neither has an NPCHealth: the manager counts
    // children, not components. Stray is not among them, yet its death takes the count to 1.
    ASSERT_EQ(manager.totalEnemy, 2);
    game.Get<NPCHealth>("Stray").ApplyDamage(10);
    EXPECT_EQ(manager.totalEnemy, 1);
}

// Records, when the count is lowered, whether the dying NPC's death sound has already played.
class CountWitness final : public Component, public EnemyCounter {
public:
    // Offers itself as the enemy counter, a part that EnemyManager has in the other tests; the
    // scene of this test has no manager.
    void Awake() override { EnemyCounter::Announce(*this); }
    void LowerEnemyCount() override {
        const auto* body = world().FindByPath("DeadBody");
        // If no body is found the flag stays false. A body that is found must have an AudioSource,
        // since the component is used without a check.
        soundBeforeCount = body && body->GetComponent<AudioSource>()->oneShotsPlayed() == 1;
        ++lowered;
    }
    // Describes no fields, as the two below are results for the test to read and not values a
    // scene would set.
    static void Describe(Builder<CountWitness>&) {}
    int lowered = 0;
    bool soundBeforeCount = false;
};

TEST(NPCHealth, TheRagdollDeathCountsRightAfterItsDeathSound) {
    GameplayWorld game;
    // Has to come before the load, because the scene names this type.
    game.types.Register<CountWitness>("CountWitness");
    game.AddScene("Level", R"({"objects": [
        {"name": "Counter", "components": [{"type": "CountWitness"}]},
        {"name": "Enemy", "components": [{"type": "NPCHealth", "hitPoints": 10,
            "useRagdoll": true, "dieSnd": "EnemyDeath"}],
         "children": [{"name": "DeadBody", "active": false,
            "components": [{"type": "AudioSource", "playOnAwake": false}]}]}
    ]})");
    game.Load("Level");
    game.Step();
    // 25 against 10 hit points: damage beyond what was left still counts as a single death.
    game.Get<NPCHealth>("Enemy").ApplyDamage(25);
    const auto& witness = game.Get<CountWitness>("Counter");
    EXPECT_EQ(witness.lowered, 1);
    EXPECT_TRUE(witness.soundBeforeCount);
    game.Step();
    // the body stays where the NPC fell, shown, after the NPC itself is gone
    EXPECT_EQ(game.world().FindByPath("Enemy"), nullptr);
    EXPECT_TRUE(game.Object("DeadBody").activeSelf());
}

}  // namespace
}  // namespace fps
