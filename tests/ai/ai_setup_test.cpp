// Set-up, modes and the kit's reports: SpawnNPC's three modes, the spawn chance, the off-mesh
// NPC, factions, the damage reaction and the death.
#include <gtest/gtest.h>

#include "ai/npc_spawner.h"
#include "support/ai_scene.h"

namespace fps {
namespace {

using test::AiScene;

// The lambda's values are in place before the set-up runs, and the checks show which of them
// survive it. A searchMask of None comes out as 1059841, so set-up overwrites it, while an
// attackRange of 40 is kept and copied into attackRangeAmt.
TEST(AiSetupTest, EnableSetsTheFixedValuesAndRegistersAtStart) {
    AiScene scene;
    AI& ai = scene.AddNpc("E1", {5, 0, 5}, 0, [](AI& npc) {
        npc.look.searchMask = LayerMask::None();
        npc.range.attackRange = 40;
    });
    EXPECT_EQ(ai.look.searchMask.value, 1059841u);
    EXPECT_EQ(ai.hurt.attackedTime, -16);
    EXPECT_EQ(ai.range.attackRangeAmt, 40);
    EXPECT_EQ(ai.upVec, math::kUp);
    EXPECT_EQ(ai.orders.startPosition, Vec3(5, 0, 5));
    EXPECT_EQ(ai.playerRefs.playerTransform.Get(), scene.player);
    EXPECT_EQ(ai.playerRefs.weaponSetComponent.Get(), scene.weapons);
    // ASSERT rather than EXPECT, because a line below reads through vocalFx and a null there would
    // crash the run instead of failing the test.
    ASSERT_TRUE(ai.voice.vocalFx && ai.steps.footstepsFx);
    EXPECT_EQ(ai.voice.vocalFx->maxDistance, 10);
    EXPECT_EQ(ai.parts.colliders.size(), 1u);
    EXPECT_FALSE(scene.registry->Contains(ai));  // registration waits for the start
    scene.Frames(1);
    EXPECT_TRUE(scene.registry->Contains(ai));
    EXPECT_EQ(ai.manager.NPCMgrObj->name(), "NPC Manager");

    // a re-enable reuses the two sources instead of adding two more
    ai.gameObject().SetActive(false);
    // Enabling runs the set-up a second time on the same object. If it added its vocal and
    // footstep sources without looking for existing ones, the count below would be 4.
    ai.gameObject().SetActive(true);
    std::vector<AudioSource*> sources;
    ai.gameObject().GetComponents(sources);
    EXPECT_EQ(sources.size(), 2u);
}

TEST(AiSetupTest, SpawnNPCPicksHuntPatrolOrWatch) {
    struct Case {
        const char* name;
        bool hunt;
        bool standWatch;
        bool withRoute;
        // Counts from 1, while route.At counts from 0, so a firstWaypoint of 2 means At(1). The
        // route built below has three points, which makes 1 to 3 the valid values; 0 and 4 are the
        // nearest misses on either side.
        int firstWaypoint;
        const char* mode;
    };
    const Case cases[] = {
        {"hunter beats everything", true, false, true, 1, "hunt"},
        {"a route and a first waypoint patrol", false, false, true, 2, "patrol"},
        {"standWatch holds the post despite the route", false, true, true, 1, "watch"},
        {"no route: watch", false, false, false, 1, "watch"},
        {"a first waypoint beyond the route: watch", false, false, true, 4, "watch"},
        {"first waypoint 0: watch", false, false, true, 0, "watch"},
    };
    // Every case builds its own scene, so errors logged by one case cannot satisfy the warning
    // check of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiScene scene;
        WaypointGroup& route = scene.AddRoute("Route", {{-10, 0, -10}, {-10, 0, -20}, {0, 0, -20}});
        AI& ai = scene.AddNpc("E1", {10, 0, -10}, 0, [&](AI& npc) {
            // Faction 3 is neither the default of 1 nor the 2 that hunting sets, so the check
            // below can tell a faction that was left alone from one that was replaced.
            npc.factionNum = 3;
            npc.huntPlayer = c.hunt;
            npc.standWatch = c.standWatch;
            if (c.withRoute) npc.patrol.patrolRoute = &route;
            npc.patrol.firstWaypoint = c.firstWaypoint;
        });
        const std::string mode = c.mode;
        // Hunting rewrites what the lambda set: faction 3 becomes 2 and the attack range rises
        // from its default of 30 to 2048. Patrol and watch leave both as they were.
        EXPECT_EQ(ai.factionNum, mode == "hunt" ? 2 : 3);
        EXPECT_EQ(ai.range.attackRange, mode == "hunt" ? 2048 : 30);
        // Just after the spawn a hunter already holds the player as its target, with no frame run
        // in between; the other modes start with none.
        EXPECT_EQ(ai.foe.target.Get(), mode == "hunt" ? scene.player : nullptr);
        if (mode == "patrol") {
            // With firstWaypoint 2 this is At(1), the point at (-10, 0, -20). The same point
            // replaces the spawn position as startPosition, whereas a watcher keeps the place
            // where it was put.
            EXPECT_EQ(ai.patrol.curWayPoint.Get(), route.At(c.firstWaypoint - 1));
            EXPECT_EQ(ai.orders.startPosition,
                      route.At(c.firstWaypoint - 1)->transform().position());
        } else {
            EXPECT_EQ(ai.patrol.curWayPoint.Get(), nullptr);
            EXPECT_EQ(ai.orders.startPosition, Vec3(10, 0, -10));
        }
        bool warned = false;
        for (const std::string& line : scene.env.Errors())
            warned = warned || line.find("firstWaypoint") != std::string::npos;
        // The warning is due when the waypoint number is what prevents a patrol. A hunter, a
        // standing watch or a missing route settles the mode without it, so of the cases above the
        // ones with 4 and 0 should warn.
        EXPECT_EQ(warned, c.withRoute && !c.standWatch && !c.hunt &&
                              (c.firstWaypoint < 1 || c.firstWaypoint > 3));
        // A positive spawnTime shows that the spawn ran through, whichever mode it picked; the NPC
        // that finds no mesh keeps 0.
        EXPECT_GT(ai.spawnTime, 0);
    }
}

TEST(AiSetupTest, OffTheMeshTheNPCLogsOnceAndNeverMoves) {
    AiScene scene;
    // 300 units out lies beyond the scene's navigation mesh, which is what sends set-up down its
    // error path.
    AI& ai = scene.AddNpc("Lost", {0, 0, 300});
    EXPECT_TRUE(scene.env.Logged(
        "<color=red>NPC can't find Navmesh:</color> Please bake Navmesh for this scene or "
        "reposition NPC closer to navmesh."));
    EXPECT_EQ(ai.spawnTime, 0);
    // Two seconds give movement a chance to show, so an unchanged position means more than that no
    // frame has run yet.
    scene.Seconds(2);
    EXPECT_EQ(ai.transform().position(), Vec3(0, 0, 300));
    EXPECT_TRUE(scene.registry->Contains(ai));  // its set-up and registration stand
}

TEST(AiSetupTest, SpawnChanceZeroRemovesTheNPCBeforeItIsDestroyed) {
    AiScene scene;
    AI& kept = scene.AddNpc("Kept", {5, 0, 5}, 0, [](AI& npc) { npc.randomSpawnChance = 1; });
    // Held as a Ref because the object is destroyed during the test. A Ref tests false once its
    // object is gone, where a plain reference would dangle.
    Ref<AI> removed =
        &scene.AddNpc("Removed", {-5, 0, 5}, 0, [](AI& npc) { npc.randomSpawnChance = 0; });
    scene.Frames(2);
    EXPECT_FALSE(removed);
    // A count of 1 shows that the removed NPC left no entry behind; the check after it shows that
    // the remaining entry is the right one.
    EXPECT_EQ(scene.registry->count(), 1);
    EXPECT_TRUE(scene.registry->Contains(kept));
}

TEST(AiSetupTest, ChangeFactionDropsTheTargetAndTheNextSearchUsesTheNewFaction) {
    AiScene scene;
    AI& ai = scene.AddNpc("E1", {0, 0, -8}, 0, [](AI& npc) { npc.factionNum = 2; });
    // Half a second is enough for a faction 2 NPC to find the player 8 units ahead, so there is a
    // target for the faction change to drop.
    scene.Seconds(0.5);
    EXPECT_EQ(ai.foe.target.Get(), scene.player);
    ai.ChangeFaction(1);
    // No frame has run since ChangeFaction, so the target must be cleared inside the call and not
    // by the next search.
    EXPECT_EQ(ai.foe.target.Get(), nullptr);
    EXPECT_TRUE(scene.env.Logged("Target missing "));
    // Twice the time the first search was given, so a null target afterwards means that the player
    // was rejected, not that the search was still to come.
    scene.Seconds(1);
    EXPECT_EQ(ai.foe.target.Get(), nullptr);  // faction 1 never picks the player
}

TEST(AiDamageTest, AHitMayMakeTheNPCTargetItsAttacker) {
    enum class Attacker { Player, SameFaction, OtherFaction, Explosion, Unknown };
    struct Case {
        const char* name;
        Attacker attacker;
        // Hit points before a hit of 5, with a start of 100. The threshold is compared with the
        // value before the damage: 60 is below 65 and picks the player, while 65 does not,
        // although the hit leaves it at 60.
        float hitPointsBefore;
        bool ignoreFriendlyFire;
        bool hunting;
        bool picks;
    };
    const Case cases[] = {
        {"the player, below 0.65 of the start", Attacker::Player, 60, false, false, true},
        {"the player, at 0.65 exactly: not yet", Attacker::Player, 65, false, false, false},
        {"the player, friendly fire ignored", Attacker::Player, 60, true, false, false},
        {"another faction's NPC", Attacker::OtherFaction, 60, false, false, true},
        {"an NPC of its own faction", Attacker::SameFaction, 60, false, false, false},
        {"an explosion", Attacker::Explosion, 60, false, false, false},
        {"an unknown cause", Attacker::Unknown, 60, false, false, false},
        {"a hunter keeps its prey", Attacker::OtherFaction, 60, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiScene scene;
        AI& ai = scene.AddNpc("Victim", {20, 0, 20}, 0, [&](AI& npc) {
            npc.factionNum = 2;
            npc.hurt.ignoreFriendlyFire = c.ignoreFriendlyFire;
        });
        AI& same = scene.AddNpc("Same", {25, 0, 25}, 0, [](AI& npc) { npc.factionNum = 2; });
        AI& other = scene.AddNpc("Other", {-25, 0, 25}, 0, [](AI& npc) {
            npc.factionNum = 3;
            // Differs from the default of 0.4 and from the player's 0.45, so the targetEyeHeight
            // checked below can only have come from this attacker.
            npc.eyeHeight = 1.5f;
        });
        // Stops the running routines of all three, so that a target found by an ordinary search is
        // not mistaken for the reaction to the hit.
        for (AI* npc : {&ai, &same, &other})
            npc->StopAllRoutines();
        // Set after the spawn on purpose. Set in the lambda, it would have made the NPC a full
        // hunter with the player as target; here the flag alone has to stop the hit from picking a
        // new one.
        ai.huntPlayer = c.hunting;
        ai.foe.target = nullptr;
        auto& health = *ai.gameObject().GetComponent<NPCHealth>();
        health.hitPoints = c.hitPointsBefore;
        scene.Frames(1);
        // Starts as a hit of unknown cause without an attacker. The player and explosion cases
        // change just the source, while the NPC cases replace the whole hit because they must also
        // name the attacking object.
        NPCDamage hit{5, DamageSource::Unknown, nullptr};
        switch (c.attacker) {
            case Attacker::Player:
                hit.source = DamageSource::Player;
                break;
            case Attacker::SameFaction:
                hit = {5, DamageSource::NPC, &same.gameObject()};
                break;
            case Attacker::OtherFaction:
                hit = {5, DamageSource::NPC, &other.gameObject()};
                break;
            case Attacker::Explosion:
                hit.source = DamageSource::Explosion;
                break;
            case Attacker::Unknown:
                break;
        }
        health.TakeHit(hit);
        EXPECT_EQ(health.hitPoints, c.hitPointsBefore - 5);
        // The time is stamped even when the attacker is not picked, so it records that a hit
        // happened and not that the NPC reacted to it. The damaged flag checked next follows the
        // choice of target instead.
        EXPECT_FLOAT_EQ(ai.hurt.attackedTime, scene.Now());  // every hit
        EXPECT_EQ(ai.hurt.damaged, c.picks);
        if (!c.picks) {
            EXPECT_EQ(ai.foe.target.Get(), nullptr);
        } else if (c.attacker == Attacker::Player) {
            EXPECT_EQ(ai.foe.target.Get(), scene.player);
            EXPECT_TRUE(ai.hurt.playerAttacked);
            // The player's eye height is 0.45, not a value taken from an AI; for an NPC attacker
            // it is that NPC's own eyeHeight, 1.5 here.
            EXPECT_FLOAT_EQ(ai.foe.targetEyeHeight, 0.45f);
        } else {
            EXPECT_EQ(ai.foe.target.Get(), &other.gameObject());
            // An NPC target is held twice, as object and as AI component, and the two must name
            // the same NPC.
            EXPECT_EQ(ai.foe.TargetAIComponent.Get(), &other);
            EXPECT_FLOAT_EQ(ai.foe.targetEyeHeight, 1.5f);
        }
    }
}

// Both conditions must hold for the multiplier: the blow comes from a knife and the player is
// behind. The second and third cases each drop one of them and expect plain damage.
TEST(AiDamageTest, AMeleeBlowFromBehindTakesThirtyTwoTimesItsDamage) {
    struct Case {
        const char* name;
        bool behind;
        bool knife;
        float taken;
    };
    const Case cases[] = {
        {"knife from behind", true, true, 32},
        {"pistol from behind", true, false, 1},
        {"knife from the front", false, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiScene scene;
        AI& ai = scene.AddNpc("E1", {10, 0, 10});
        // Without its routines running, the NPC does not work out for itself where the player
        // stands, so the playerIsBehind value written below is the one the hit reads.
        ai.StopAllRoutines();
        // Slot 1 holds the knife and slot 0 the pistol.
        scene.weapons->SelectWeapon(c.knife ? 1 : 0);
        ai.look.playerIsBehind = c.behind;
        auto& health = *ai.gameObject().GetComponent<NPCHealth>();
        health.ApplyPlayerDamage(1);
        // One point from the knife behind takes 1 * 32 and leaves 68 of 100; the other two cases
        // leave 99.
        EXPECT_EQ(health.hitPoints, 100 - c.taken);
    }
}

TEST(AiDamageTest, DeathMidShotLeavesNoStaleFlagAndNoRegistryEntry) {
    AiScene scene;
    AI& ai = scene.AddNpc("Shooter", {0, 0, -8}, 0, [](AI& npc) { npc.factionNum = 2; });
    // it sees the player 8 m ahead, turns and starts its shot cycle
    for (int frame = 0; frame < 600 && ai.shot.attackFinished; ++frame)
        scene.Frames(1);
    // The loop also ends after 600 frames without a shot. This tells the two endings apart, since
    // the flag checks after the death would prove nothing if no shot were under way.
    ASSERT_FALSE(ai.shot.attackFinished);
    auto& health = *ai.gameObject().GetComponent<NPCHealth>();
    health.ApplyPlayerDamage(1000);
    EXPECT_TRUE(health.isDead);
    // The shot was cut off before it could finish and set its flag back, so the death has to do
    // it. No frame runs between the damage and these checks: flags, registry entry and agent must
    // all be settled within the call.
    EXPECT_TRUE(ai.shot.attackFinished);
    EXPECT_FALSE(ai.turn.turning);
    EXPECT_FALSE(scene.registry->Contains(ai));
    EXPECT_TRUE(ai.parts.agent->isStopped());
    scene.Frames(1);
    EXPECT_EQ(scene.registry->count(), 0);
}

TEST(AiDamageTest, DisablingMidTurnPutsTheTurnFlagBack) {
    AiScene scene;
    AI& ai = scene.AddNpc("Turner", {5, 0, 5});
    ai.StopAllRoutines();
    ai.StartRotateTowards({20, 0, 30}, 10, 2, false);
    scene.Frames(3);
    // The turn must still be under way after three frames, or the cleared flags below would merely
    // show a turn that had ended by itself.
    ASSERT_TRUE(ai.turn.turning);
    // Disabling interrupts the turn before it can reset its own flags. A turning flag left true
    // would outlast the turn it stands for.
    ai.SetEnabled(false);
    EXPECT_FALSE(ai.turn.turning);
    EXPECT_FALSE(ai.turn.cancelRotate);
}

}  // namespace
}  // namespace fps

namespace fps {
namespace {

TEST(NPCSpawnerTest, MakesAStartedPatrolOrHunterFromItsTemplateAndForgetsItAtDeath) {
    // Both passes use the same template and route, so the differences below come from huntPlayer
    // alone.
    for (bool hunts : {false, true}) {
        SCOPED_TRACE(hunts ? "hunting spawner" : "patrolling spawner");
        test::AiScene scene;
        WaypointGroup& route = scene.AddRoute("Route", {{-20, 0, 20}, {-20, 0, 28}});
        GameObject* object = scene.env.Create("Spawner");
        object->transform().SetPosition({-20, 0, 10});
        auto* spawner = object->AddComponent<NPCSpawner>();
        spawner->npcPrefab = "prefabs/RivalSoldier.json";
        spawner->huntPlayer = hunts;
        spawner->patrolRoute = &route;
        spawner->firstWaypoint = 2;
        // Called directly, so the NPC is made at once, whatever spawnCount and spawnDelay hold.
        ASSERT_TRUE(spawner->SpawnNPC());
        ASSERT_EQ(spawner->aliveCount(), 1);
        AI& npc = *spawner->spawnedNpcs.front();
        EXPECT_TRUE(npc.spawned);
        EXPECT_EQ(npc.manager.spawnerComponent.Get(), spawner);
        EXPECT_EQ(npc.transform().position().z, 10);
        EXPECT_GT(npc.spawnTime, 0);  // started by the spawner's SpawnNPC
        if (hunts) {
            // The template's soldier belongs to faction 3, as the other branch shows; the
            // spawner's huntPlayer reaches the NPC before it starts and turns that into 2.
            EXPECT_EQ(npc.factionNum, 2);
            EXPECT_EQ(npc.foe.target.Get(), scene.player);
        } else {
            EXPECT_EQ(npc.factionNum, 3);
            EXPECT_EQ(npc.patrol.curWayPoint.Get(), route.At(1));
            EXPECT_FALSE(npc.patrol.walkOnPatrol);  // runs to its first waypoint
        }
        scene.Frames(1);
        EXPECT_TRUE(scene.registry->Contains(npc));
        npc.gameObject().GetComponent<NPCHealth>()->ApplyPlayerDamage(1000);
        // The spawner drops the NPC within the killing call, with no frame in between, so
        // aliveCount can be relied on straight after a death.
        EXPECT_EQ(spawner->aliveCount(), 0);
        EXPECT_FALSE(scene.registry->Contains(npc));
    }
}

// A spawner set to send NPCs by itself waits its delay, sends them its interval apart and stops
// at its count; one left at the default sends nothing.
TEST(NPCSpawnerTest, SendsItsCountOverTimeOnceEnabled) {
    struct Case {
        int count;
        double after;  // seconds since its enable
        int made;
    };
    // With a delay of 3 and an interval of 5 the sends fall at 3 s and 8 s. The times sit 0.1 s to
    // either side of each, and 30 s leaves room for several more sends if the count of 2 did not
    // stop them.
    const Case cases[] = {{2, 2.9, 0}, {2, 3.1, 1}, {2, 7.9, 1},
                          {2, 8.1, 2}, {2, 30, 2},  {0, 30, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " after " << c.after << " s");
        test::AiScene scene;
        GameObject* object = scene.env.Create("Spawner");
        // Inactive while its fields are filled in, so that the spawner wakes with the values of
        // this case and its delay starts at the activation below.
        object->SetActive(false);
        object->transform().SetPosition({-20, 0, 10});
        auto* spawner = object->AddComponent<NPCSpawner>();
        spawner->npcPrefab = "prefabs/Hunter.json";
        spawner->spawnCount = c.count;
        spawner->spawnDelay = 3;
        spawner->spawnInterval = 5;
        object->SetActive(true);
        scene.Seconds(c.after);
        EXPECT_EQ(spawner->aliveCount(), c.made);
    }
}

// A spawner makes its NPCs when it wakes with its level, out of the scene until sent; one sent
// stands as if made at the spawn: at the spawner's pose then, with the overrides given since,
// of the template named then.
TEST(NPCSpawnerTest, NPCsMadeWithTheLevelAreSentAsIfMadeAtTheSpawn) {
    struct Case {
        const char* change;  // between the level's load and the spawn
        const char* sentTemplate;
        int faction;  // of the NPC sent
    };
    const Case cases[] = {{"none", "prefabs/Hunter.json", 2},
                          {"another template", "prefabs/RivalSoldier.json", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        test::AiScene scene;
        World& world = scene.env.world();
        GameObject* object = scene.env.Create("Spawner");
        object->SetActive(false);
        object->transform().SetPosition({-20, 0, 10});
        auto* spawner = object->AddComponent<NPCSpawner>();
        spawner->npcPrefab = "prefabs/Hunter.json";
        spawner->spawnCount = 2;
        // Long enough that no timed send happens in the few frames of this test; the NPC examined
        // comes from the direct SpawnNPC call.
        spawner->spawnDelay = 100;
        const TypeInfo& sources = *world.types().Find("AudioSource");
        // Given before the spawner wakes, so it applies to sources made ahead. The loop override
        // further down comes after that, and the NPC sent must show both.
        world.AddOverride(sources, "mute", FieldValue::Bool(true));
        object->SetActive(true);
        scene.Frames(2);
        std::vector<AI*> agents;
        world.FindObjectsOfType(agents, true);
        EXPECT_TRUE(agents.empty()) << "made ahead, out of every search";
        EXPECT_EQ(world.Find("Spawner NPC"), nullptr);

        // Moved and turned after the NPCs were made, so one that kept the pose of its making would
        // stand at (-20, 0, 10) and fail the position check.
        object->transform().SetPosition({-24, 0, 12});
        object->transform().SetEulerAngles({0, 90, 0});
        world.AddOverride(*world.types().Find("AI"), "shootRange", FieldValue::Number(12));
        world.AddOverride(sources, "loop", FieldValue::Bool(true));
        // In the second case the NPCs made ahead came from the hunter template and no longer fit;
        // the faction of 3 below shows that the new name decides.
        spawner->npcPrefab = c.sentTemplate;
        ASSERT_TRUE(spawner->SpawnNPC());
        AI& npc = *spawner->spawnedNpcs.back();
        // its voice, made ahead with it or at the spawn, holds the overrides of both times
        EXPECT_NE(npc.steps.footstepsFx.Get(), npc.voice.vocalFx.Get());
        for (const AudioSource* voice : {npc.steps.footstepsFx.Get(), npc.voice.vocalFx.Get()}) {
            ASSERT_NE(voice, nullptr);
            EXPECT_TRUE(voice->mute);
            EXPECT_TRUE(voice->loop);
            EXPECT_TRUE(voice->isActiveAndEnabled());
        }
        std::vector<Collider*> colliders;
        npc.gameObject().GetComponentsInChildren(colliders, true);
        // Keeps the size comparison below from passing on two empty lists.
        EXPECT_FALSE(colliders.empty());
        EXPECT_EQ(npc.parts.colliders.size(), colliders.size());
        EXPECT_EQ(npc.gameObject().name(), "Spawner NPC");
        EXPECT_EQ(npc.factionNum, c.faction);
        EXPECT_EQ(npc.shot.shootRange, 12);
        EXPECT_NEAR(math::Distance(npc.transform().position(), Vec3(-24, 0, 12)), 0, 1e-4);
        EXPECT_NEAR(npc.transform().eulerAngles().y, 90, 1e-3);
        EXPECT_GT(npc.spawnTime, 0);
        EXPECT_EQ(world.Find("Spawner NPC"), &npc.gameObject());

        // the one still waiting goes with its spawner
        world.Destroy(object);
        scene.Frames(1);
        agents.clear();
        world.FindObjectsOfType(agents, true);
        // One is left: the NPC already sent outlives the spawner, while its waiting companion does
        // not.
        EXPECT_EQ(agents.size(), 1u);
    }
}

TEST(NPCSpawnerTest, ATemplateThatCannotBeMadeIsLogged) {
    test::AiScene scene;
    auto* spawner = scene.env.Create("Spawner")->AddComponent<NPCSpawner>();
    spawner->npcPrefab = "prefabs/NoSuchSoldier.json";
    // A template that cannot be loaded is an ordinary failure: the call returns false and the
    // reason goes to the error log, where the name of the template must appear.
    EXPECT_FALSE(spawner->SpawnNPC());
    bool logged = false;
    for (const std::string& line : scene.env.Errors())
        logged = logged || line.find("NoSuchSoldier") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace fps

namespace fps {
namespace {

TEST(AiSetupTest, AFreshAIHoldsTheDesignersDefaults) {
    test::AiScene scene;
    GameObject* object = scene.env.Create("Fresh");
    // Inactive before the component is added, so the enable step does not run. That step would
    // change several of these values: searchMask from 0 to 1059841, attackedTime from 0 to -16 and
    // upVec from zero to up.
    object->SetActive(false);  // created, not yet enabled
    AI* ai = object->AddComponent<AI>();
    const TypeInfo& type = *ai->type();
    const std::pair<const char*, const char*> defaults[] = {
        {"spawned", "false"},        {"randomSpawnChance", "1"}, {"runSpeed", "6"},
        {"walkSpeed", "1"},          {"speedAmt", "1"},          {"factionNum", "1"},
        {"attackedTime", "0"},       {"walkOnPatrol", "true"},   {"firstWaypoint", "1"},
        {"pickNextDestDist", "2.5"}, {"vocalVol", "0.7"},        {"jokeActivate", "33"},
        {"tauntDelay", "2"},         {"tauntChance", "0.5"},     {"tauntVol", "0.7"},
        {"alertVol", "0.7"},         {"footStepVol", "0.5"},     {"walkStepTime", "1"},
        {"runStepTime", "1"},        {"shootRange", "15"},       {"attackRange", "30"},
        {"listenRange", "30"},       {"shotDuration", "0"},      {"attackRangeAmt", "30"},
        {"sneakRangeMod", "0.4"},    {"shootAngle", "3"},        {"delayShootTime", "0.35"},
        {"randShotDelay", "0.75"},   {"eyeHeight", "0.4"},       {"attackTime", "-16"},
        {"attackFinished", "true"},  {"turning", "false"},       {"timeout", "0"},
        {"searchMask", "0"},         {"upVec", "[0,0,0]"},       {"target", "none"},
    };
    for (const auto& [field, expected] : defaults) {
        const FieldInfo* info = type.FindField(field);
        ASSERT_NE(info, nullptr) << field;
        // Compared as written text through the type's field table, which lets one loop cover
        // numbers, flags, vectors and references, and also checks that each field is registered
        // under this name.
        EXPECT_EQ(info->write(static_cast<Component*>(ai)), expected) << field;
    }
    // Adding or removing a registered field changes this number, so update it together with the
    // table.
    EXPECT_EQ(type.fields.size(), 124u);  // the whole table, fields no behaviour reads included
}

}  // namespace
}  // namespace fps
