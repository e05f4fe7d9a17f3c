// Perception: the grace second, hearing and silent weapons, the behind-the-back angle, the lean
// switch, the range edge and the friend's blocked line.
#include <gtest/gtest.h>

#include <cmath>

#include "support/ai_scene.h"

namespace fps {
namespace {

using test::AiScene;

/// An NPC whose routines are stopped, so each test calls CanSeeTarget itself, past its grace.
AI& QuietNpc(AiScene& scene, Vec3 position, float yaw, int faction = 2) {
    AI& ai = scene.AddNpc("Watcher", position, yaw, [&](AI& npc) { npc.factionNum = faction; });
    // Stopped before the clock moves, so no routine of the NPC changes its target or look state
    // while the 1.1 s of grace run out.
    ai.StopAllRoutines();
    scene.Seconds(1.1);
    return ai;
}

TEST(AiPerceptionTest, NothingChangesInTheFirstSecondAfterSpawning) {
    AiScene scene;
    AI& ai = scene.AddNpc("E1", {0, 0, -8}, 0, [](AI& npc) { npc.factionNum = 2; });
    ai.StopAllRoutines();
    ai.TargetPlayer();
    // The player stands 8 m straight ahead with nothing between, so only the time since spawning
    // differs between the two calls: 0.9 s leaves the look state alone, 0.9 + 0.2 = 1.1 s is past
    // the 1 s limit.
    scene.Seconds(0.9);
    ai.CanSeeTarget();
    EXPECT_FALSE(ai.look.targetVisible);
    scene.Seconds(0.2);
    ai.CanSeeTarget();
    EXPECT_TRUE(ai.look.targetVisible);
    EXPECT_FALSE(ai.look.sightBlocked);
}

TEST(AiPerceptionTest, HearingTheplayersGunfire) {
    struct Case {
        const char* name;
        bool knife;
        float shotAgo;
        float dropAgo;
        float distance;
        int faction;
        bool heard;
    };
    // The later rows start from the first and alter the one condition that should silence it. The
    // knife row also has a fresher shot, 0.1 s instead of 1 s, so its age cannot be the reason it
    // goes unheard.
    const Case cases[] = {
        {"a pistol shot 1 s ago", false, 1, 100, 20, 2, true},
        {"a pistol shot 2.1 s ago is over", false, 2.1f, 100, 20, 2, false},
        {"a silent knife", true, 0.1f, 100, 20, 2, false},
        {"just after an item was dropped", false, 1, 2, 20, 2, false},
        {"beyond the listen range", false, 1, 100, 31, 2, false},
        {"a friend the player never hurt", false, 1, 100, 20, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiScene scene;
        // facing away, so only hearing can notice the player
        AI& ai = QuietNpc(scene, {0, 0, -c.distance}, 180, c.faction);
        // The selected slot has to match the weapon stamped below, 1 for the knife and 0 for the
        // pistol, because the shot is read from what the player holds.
        scene.weapons->SelectWeapon(c.knife ? 1 : 0);
        Weapon& weapon = c.knife ? *scene.knife : *scene.pistol;
        // Shots and drops are staged by setting their timestamps back from the current time, which
        // leaves the NPC's own clock just past its grace.
        weapon.shootStartTime = scene.Now() - c.shotAgo;
        scene.walker->dropTime = scene.Now() - c.dropAgo;
        ai.look.targetVisible = true;  // a heard shot returns before the sight test
        ai.CanSeeTarget();
        EXPECT_EQ(ai.foe.heardPlayer, c.heard);
        if (c.heard) {
            EXPECT_EQ(ai.foe.target.Get(), scene.player);
            EXPECT_FLOAT_EQ(ai.foe.timeout, scene.Now() + 6);
            // The flag set before the call survives. The NPC faces away from the player, so a
            // sight test would have cleared it.
            EXPECT_TRUE(ai.look.targetVisible);
        }
    }
}

TEST(AiPerceptionTest, APlayerBehindTheBackIsNotSeenUnlessSomethingGivesHimAway) {
    struct Case {
        const char* name;
        float angle;  // degrees off the NPC's facing
        bool sprinting;
        bool hitRecently;
        bool seen;
    };
    // The limit lies between 110 and 125 degrees off the facing. The last two rows keep the 180
    // degrees of the unseen row and add one thing that gives the player away.
    const Case cases[] = {
        {"ahead", 0, false, false, true},
        {"110 degrees off", 110, false, false, true},
        {"125 degrees off", 125, false, false, false},
        {"behind", 180, false, false, false},
        {"behind but sprinting", 180, true, false, true},
        {"behind but hit a moment ago", 180, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiScene scene;
        const Vec3 at{20, 0, -20};
        AI& ai = QuietNpc(scene, at, 0);
        const float radians = glm::radians(c.angle);
        // Yaw 0 looks along +z, so sine goes to x and cosine to z: 0 degrees puts the player at
        // (20, 0, -10), 180 degrees at (20, 0, -30), both 10 m from the NPC.
        scene.PlacePlayer(at + Vec3(std::sin(radians), 0, std::cos(radians)) * 10.0f);
        scene.walker->isSprinting = c.sprinting;
        if (c.hitRecently) ai.hurt.attackedTime = scene.Now();
        scene.Frames(1);
        ai.TargetPlayer();
        const Sight sight = ai.CanSeeTarget();
        EXPECT_EQ(sight.visible, c.seen);
        // No wall is involved here, so behind and blocked both have to be the exact opposite of
        // seen, in the returned value as well as in the look state.
        EXPECT_EQ(sight.behind, !c.seen);
        EXPECT_EQ(sight.blocked, !c.seen);
        EXPECT_EQ(ai.look.targetVisible, c.seen);
        EXPECT_EQ(ai.look.playerIsBehind, !c.seen);
    }
}

TEST(AiPerceptionTest, LeaningOutSwitchesAHurtNPCToTheLeanPointAndBack) {
    AiScene scene;
    AI& ai = QuietNpc(scene, {0, 0, -8}, 0);
    GameObject* leanPoint = scene.walker->leanPoint.Get();
    ai.TargetPlayer();
    scene.walker->leanAmt = -0.5f;
    ai.CanSeeTarget();
    EXPECT_EQ(ai.foe.target.Get(), scene.player);  // not hit, not heard: no tracking

    // No time passes in the rest of this test, so this one hit still counts as recent at the last
    // call, where only the distance rules the lean out.
    ai.hurt.attackedTime = scene.Now();
    ai.CanSeeTarget();
    EXPECT_EQ(ai.foe.target.Get(), leanPoint);
    // The lean point is aimed at directly, without the 0.45 eye height that is added for the
    // player and restored below.
    EXPECT_EQ(ai.foe.targetEyeHeight, 0);
    EXPECT_TRUE(ai.foe.pursueTarget);

    // A lean of 0.05 counts as standing upright: the amount need not be exactly 0 for the target
    // to go back to the player.
    scene.walker->leanAmt = 0.05f;
    ai.CanSeeTarget();
    EXPECT_EQ(ai.foe.target.Get(), scene.player);
    EXPECT_FLOAT_EQ(ai.foe.targetEyeHeight, 0.45f);

    // within 2 m the lean does not count
    scene.walker->leanAmt = 0.5f;
    // The transform and the agent are moved together, or they would disagree about where the NPC
    // stands.
    ai.transform().SetPosition({0, 0, -1.5f});
    ai.parts.agent->Warp({0, 0, -1.5f});
    ai.CanSeeTarget();
    EXPECT_EQ(ai.foe.target.Get(), scene.player);
}

TEST(AiPerceptionTest, ATargetExactlyAtRangeIsTestedAndAHairFartherIsNot) {
    AiScene scene;
    AI& ai = QuietNpc(scene, {0, 0, -20}, 0);
    ai.TargetPlayer();
    ai.CanSeeTarget();
    ASSERT_TRUE(ai.look.targetVisible);
    // The limit is taken from the NPC's own measurement, since the edge can only be hit with the
    // identical float. Near 20 m neighbouring floats are about 0.000002 apart, so taking off 0.001
    // really lands below it.
    const float exact = ai.look.targetDistance;
    ai.range.attackRangeAmt = exact;
    ai.CanSeeTarget();
    EXPECT_TRUE(ai.look.targetVisible);
    ai.range.attackRangeAmt = exact - 0.001f;
    ai.CanSeeTarget();
    EXPECT_FALSE(ai.look.targetVisible);
    // Being out of range is reported as blocked sight, just as a wall would be.
    EXPECT_TRUE(ai.look.sightBlocked);
}

TEST(AiPerceptionTest, TheWallHidesThePlayerAndAFriendSeesNoEnemyThroughThePlayer) {
    AiScene scene;
    // Yaw 180 turns the NPC towards the player at the origin, which leaves the wall as the only
    // reason for not seeing him.
    AI& hidden = QuietNpc(scene, {0, 0, 20}, 180);  // the wall stands at z = 10
    hidden.TargetPlayer();
    hidden.CanSeeTarget();
    EXPECT_FALSE(hidden.look.targetVisible);
    EXPECT_TRUE(hidden.look.sightBlocked);

    AI& friendly = scene.AddNpc("Friend", {0, 0, -5}, 0, [](AI& npc) { npc.factionNum = 1; });
    AI& enemy = scene.AddNpc("Enemy", {0, 0, 5}, 180, [](AI& npc) { npc.factionNum = 2; });
    for (AI* npc : {&friendly, &enemy})
        npc->StopAllRoutines();
    scene.Seconds(1.1);
    // With the routines stopped nothing picks a target, so the object, its AI and its eye height
    // are filled in by hand and must all describe the same NPC.
    friendly.foe.target = &enemy.gameObject();
    friendly.foe.TargetAIComponent = &enemy;
    friendly.foe.targetEyeHeight = enemy.eyeHeight;
    friendly.CanSeeTarget();
    EXPECT_FALSE(friendly.look.targetVisible);  // the player stands between them
    // Only the player moves, 6 m to the side. The same call then succeeds, which shows that his
    // body was what blocked the line.
    scene.PlacePlayer({6, 0, 0});
    scene.Frames(1);
    friendly.CanSeeTarget();
    EXPECT_TRUE(friendly.look.targetVisible);
}

// A friend's line to the player stops at the player's own body until the player has hurt
// it; from then on the player is a target it sees like any other.
TEST(AiPerceptionTest, AFriendSeesThePlayerOnlyOnceThePlayerHasAttackedIt) {
    const struct {
        bool playerAttacked;
        bool seen;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.playerAttacked ? "attacked" : "never attacked");
        AiScene scene;
        AI& friendly = QuietNpc(scene, {0, 0, -5}, 0, 1);
        friendly.hurt.playerAttacked = c.playerAttacked;
        friendly.TargetPlayer();
        friendly.CanSeeTarget();
        EXPECT_EQ(friendly.look.targetVisible, c.seen);
        EXPECT_EQ(friendly.look.sightBlocked, !c.seen);
    }
}

TEST(AiPerceptionTest, AVanishedTargetNPCIsDroppedAndTheSearchEnds) {
    AiScene scene;
    AI& ai = QuietNpc(scene, {0, 0, -5}, 0);
    AI& other = scene.AddNpc("Other", {10, 0, -5}, 0, [](AI& npc) { npc.factionNum = 3; });
    other.StopAllRoutines();
    ai.foe.target = &other.gameObject();
    ai.foe.TargetAIComponent = &other;
    // The timeout and the damage flag are given values that differ from the cleared ones,
    // otherwise the checks after SearchTarget would pass without it doing anything.
    ai.foe.timeout = scene.Now() + 6;
    ai.hurt.damaged = true;
    // Disabled only after it has become the target, so the NPC is left holding a target that has
    // gone.
    other.SetEnabled(false);
    ai.CanSeeTarget();
    EXPECT_EQ(ai.foe.target.Get(), nullptr);
    EXPECT_EQ(ai.foe.TargetAIComponent.Get(), nullptr);
    // CanSeeTarget drops the target first; SearchTarget then finds none and ends the search
    // instead of waiting out the 6 s.
    ai.SearchTarget();
    EXPECT_EQ(ai.foe.timeout, 0);
    EXPECT_FALSE(ai.hurt.damaged);
}

}  // namespace
}  // namespace fps
