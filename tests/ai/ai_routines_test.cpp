// The closest-target search, patrol orders, following, the gait table, the model yaw, the turn,
// the attack ranges and the shot cycle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "support/ai_scene.h"

namespace fps {
namespace {

using test::AiScene;

TEST(NPCRegistryTest, ClosestTargetSearch) {
    struct Other {
        int faction;
        float x;  // along +x from the seeker at the origin of its row
    };
    struct Case {
        const char* name;
        int faction;
        std::vector<Other> others;
        float playerDistance;  ///< -1: exactly as far as the first NPC
        const char* stance;    // "stand", "crouch", "prone"
        bool heard;
        bool hunting;
        const char* expected;  // "Player", "N<index>" or "none"
    };
    // The search range is 30 for all rows. Crouching cuts it to 0.4 * 30 = 12 m, so 13 fails and
    // 11.5 passes; prone cuts it to 0.3 * 30 = 9 m, so 9.5 fails and 8.5 passes. A player at 40 m
    // is simply out of the contest. On equal distances an NPC beats the player, and of two NPCs
    // the one registered first wins.
    const Case cases[] = {
        {"the player alone within range", 2, {}, 20, "stand", false, false, "Player"},
        {"the player out of range", 2, {}, 31, "stand", false, false, "none"},
        {"a nearer hostile NPC wins", 2, {{3, 10}}, 20, "stand", false, false, "N0"},
        {"the player strictly closer wins", 2, {{3, 20.5f}}, 20, "stand", false, false, "Player"},
        {"a tie goes to the NPC", 2, {{3, 20}}, -1, "stand", false, false, "N0"},
        {"own faction is no target", 2, {{2, 5}}, 40, "stand", false, false, "none"},
        {"equal NPCs: the first registered",
         3,
         {{2, 12}, {1, 12}},
         40,
         "stand",
         false,
         false,
         "N0"},
        {"the nearer of two", 3, {{2, 12}, {1, 8}}, 40, "stand", false, false, "N1"},
        {"faction 1 never picks the player", 1, {}, 5, "stand", false, false, "none"},
        {"faction 1 picks factions 2 and 3", 1, {{3, 25}}, 5, "stand", false, false, "N0"},
        {"other factions fight nobody but the player",
         7,
         {{2, 5}},
         20,
         "stand",
         false,
         false,
         "Player"},
        {"crouching: only within 0.4 of the range", 2, {}, 13, "crouch", false, false, "none"},
        {"crouching within 12 m", 2, {}, 11.5f, "crouch", false, false, "Player"},
        {"prone: only within 0.3 of the range", 2, {}, 9.5f, "prone", false, false, "none"},
        {"prone within 9 m", 2, {}, 8.5f, "prone", false, false, "Player"},
        {"heard: the stance does not hide", 2, {}, 20, "prone", true, false, "Player"},
        {"a hunter takes the player whatever", 2, {{3, 1}}, 200, "stand", false, true, "Player"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiScene scene;
        const Vec3 origin{-30, 0, -30};
        AI& seeker =
            scene.AddNpc("Seeker", origin, 0, [&](AI& npc) { npc.factionNum = c.faction; });
        // Kept in the order of the row's list, so the index in a name such as N1 is also the index
        // in the table.
        std::vector<AI*> others;
        for (std::size_t i = 0; i < c.others.size(); ++i) {
            AI& other = scene.AddNpc("N" + std::to_string(i), origin + Vec3(c.others[i].x, 0, 0), 0,
                                     [&](AI& npc) { npc.factionNum = c.others[i].faction; });
            others.push_back(&other);
        }
        scene.Frames(1);
        for (AI* npc : others)
            npc->StopAllRoutines();
        seeker.StopAllRoutines();
        // The frame above ran with live routines and may already have chosen a target, so the
        // state is cleared and then set for the row, with nothing left running to overwrite it.
        seeker.foe.target = nullptr;
        seeker.huntPlayer = c.hunting;
        seeker.foe.heardPlayer = c.heard;
        scene.walker->isCrouching = std::string(c.stance) == "crouch";
        scene.walker->isProne = std::string(c.stance) == "prone";
        // The tie has to be exact, so the distance is not taken from the table but from where the
        // NPC really stands. Swapping x and z and negating one keeps the length: (20, 0, 0)
        // becomes (0, 0, -20).
        if (c.playerDistance < 0) {
            // the first NPC's offset turned a quarter round: the very same distance
            Vec3 offset = others[0]->transform().position() - origin;
            scene.PlacePlayer(origin + Vec3(offset.z, offset.y, -offset.x));
        } else {
            // The player goes along +z while the NPCs stand along +x, so nobody shares a place
            // even at similar distances.
            scene.PlacePlayer(origin + Vec3(0, 0, c.playerDistance));
        }
        scene.Frames(1);
        scene.registry->FindClosestTarget(seeker, origin, 30, c.faction);
        GameObject* target = seeker.foe.target.Get();
        EXPECT_EQ(target ? target->name() : "none", c.expected);
        // A target NPC must come with its own AI component. The player is left out, as the pair
        // only matters for NPCs.
        if (target && target != scene.player) {
            EXPECT_EQ(seeker.foe.TargetAIComponent.Get(), target->GetComponent<AI>());
        }
    }
}

TEST(NPCRegistryTest, ADeadNPCLeavesTheListAndIsNeverFound) {
    AiScene scene;
    AI& seeker = scene.AddNpc("Seeker", {-20, 0, -20}, 0, [](AI& npc) { npc.factionNum = 1; });
    AI& near = scene.AddNpc("Near", {-15, 0, -20}, 0, [](AI& npc) { npc.factionNum = 2; });
    AI& far = scene.AddNpc("Far", {-5, 0, -20}, 0, [](AI& npc) { npc.factionNum = 2; });
    scene.Frames(1);
    ASSERT_EQ(scene.registry->count(), 3);
    near.gameObject().GetComponent<NPCHealth>()->ApplyPlayerDamage(500);
    // Checked before another frame runs: the dead NPC has to leave the list during the damage call
    // itself, not at some later update.
    EXPECT_EQ(scene.registry->count(), 2);
    scene.Frames(1);
    seeker.foe.target = nullptr;
    // Near stood 5 m away and Far stands 15 m away, both within 30, so Near would win if it could
    // still be found. The player cannot interfere, because faction 1 does not pick him.
    scene.registry->FindClosestTarget(seeker, seeker.transform().position(), 30, 1);
    EXPECT_EQ(seeker.foe.target.Get(), &far.gameObject());
}

TEST(AiPatrolTest, WaypointsAreWalkedBackAndForth) {
    struct Case {
        const char* name;
        int size;
        int start;
        std::vector<int> order;
    };
    // The ends are visited once per turn and not repeated: from 0 the four points give 1, 2, 3 and
    // then 2 again, not 3 twice. The first row runs long enough to turn at both ends.
    const Case cases[] = {
        {"four", 4, 0, {1, 2, 3, 2, 1, 0, 1}},
        {"two", 2, 0, {1, 0, 1, 0}},
        {"from the middle, forwards first", 4, 2, {3, 2, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiScene scene;
        std::vector<Vec3> points;
        GameObject* route = scene.env.Create("Route");
        for (int i = 0; i < c.size; ++i)
            scene.env.Create("W" + std::to_string(i), route)
                ->transform()
                .SetPosition({float(i), 0, 20});
        auto* group = route->AddComponent<WaypointGroup>();
        AI& ai = scene.AddNpc("Walker", {-10, 0, -10}, 0, [&](AI& npc) { npc.standWatch = true; });
        ai.patrol.patrolRoute = group;
        GameObject* current = group->At(c.start);
        std::vector<int> walked;
        for (std::size_t i = 0; i < c.order.size(); ++i) {
            // The direction of travel is remembered by the AI between calls. In the first row the
            // same arguments, waypoint 2, give 3 on the way out and 1 on the way back, so a fresh
            // NPC is needed for each row.
            current = ai.PickNextWaypoint(current, group->IndexOf(current));
            walked.push_back(group->IndexOf(current));
        }
        EXPECT_EQ(walked, c.order);
    }
}

TEST(AiPatrolTest, APatrolWalksItsRouteAndWithPatrolOnceStandsWatchAtTheEnd) {
    AiScene scene;
    WaypointGroup& route = scene.AddRoute("Route", {{-20, 0, -20}, {-20, 0, -12}, {-12, 0, -12}});
    AI& ai = scene.AddNpc("Patroller", {-20, 0, -22}, 0, [&](AI& npc) {
        npc.patrol.patrolRoute = &route;
        npc.patrol.patrolOnce = true;
        npc.factionNum = 1;  // nobody to fight here
        npc.gait.walkSpeed = 3;
    });
    // The way is 2 + 8 + 8 = 18 m, about 6 s at 3 m/s, which leaves ample time for stops at the
    // waypoints.
    scene.Seconds(20);
    EXPECT_LT(glm::distance(ai.transform().position(), Vec3(-12, 0, -12)), 2.5f);
    // The last waypoint becomes the post to stand watch at. If the old post were kept, the NPC
    // would walk back to its spawn point.
    EXPECT_EQ(ai.orders.startPosition, Vec3(-12, 0, -12));
    EXPECT_EQ(ai.patrol.curWayPoint.Get(), route.At(2));
    // Three more seconds show that it stays there and does not start back along the route.
    scene.Seconds(3);
    EXPECT_LT(glm::distance(ai.transform().position(), Vec3(-12, 0, -12)), 2.5f);
}

TEST(AiWatchTest, AFollowingFriendRunsWalksOrStandsByItsDistance) {
    struct Case {
        const char* name;
        float distance;
        float speed;  // speedAmt after a pass
    };
    const Case cases[] = {
        {"far: runs", 8, 6},
        {"between 2.5 and 5 m once 2 s have passed since running: walks", 4, 1},
        {"within 2.5 m: stands", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiScene scene;
        // The walking row needs 2 s to have gone by since the friend last ran. A new friend has
        // not run yet, so the clock is taken past 2 s before it spawns.
        scene.Seconds(2.5);
        AI& ai = scene.AddNpc("Friend", {0, 0, -c.distance}, 0, [](AI& npc) {
            npc.factionNum = 1;
            npc.orders.followPlayer = true;
        });
        // One frame gives a first decision while the friend is still practically at its starting
        // distance; after more frames it could have moved into another band.
        scene.Frames(1);
        EXPECT_FLOAT_EQ(ai.gait.speedAmt, c.speed);
    }
}

TEST(AiTravelTest, GaitTable) {
    struct Case {
        const char* name;
        float speed;
        bool path;
        float interval;
        bool run, walk, idle;
    };
    // The walk speed is 1 here and belongs to walking; anything above it runs. An interval of -1
    // stands for no footsteps. The last row shows that speed alone is not enough: without a path
    // the NPC stands whatever its speed.
    const Case cases[] = {
        {"above the walk speed with a path: run", 3, true, 0.3f, true, false, false},
        {"exactly the walk speed: walk", 1, true, 0.6f, false, true, false},
        {"just above 0: walk", 0.01f, true, 0.6f, false, true, false},
        {"exactly 0: stand", 0, true, -1, false, false, true},
        {"fast but no path yet: stand", 3, false, -1, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiScene scene;
        AI& ai = scene.AddNpc("Walker", {-10, 0, -10}, 0, [](AI& npc) {
            npc.anim.useAnimator = true;
            npc.gameObject().AddComponent<Animator>();
            npc.steps.walkStepTime = 0.6f;
            npc.steps.runStepTime = 0.3f;
            npc.factionNum = 1;
        });
        ai.StopAllRoutines();
        ASSERT_TRUE(ai.anim.AnimatorComponent);
        // The routines may have asked for a path before they were stopped. It is removed so that
        // the row alone decides whether there is one.
        ai.parts.agent->ResetPath();
        if (c.path) {
            ai.parts.agent->SetDestination({-10, 0, 10});
            // A destination is not a path yet. The frames let navigation search it, and SetSpeed
            // must come after that, as it looks at the path when it is called.
            scene.Frames(2);
            ASSERT_TRUE(ai.parts.agent->hasPath());
        }
        ai.SetSpeed(c.speed);
        EXPECT_FLOAT_EQ(ai.steps.stepInterval, c.interval);
        Animator& animator = *ai.anim.AnimatorComponent;
        EXPECT_EQ(animator.GetBool("Run"), c.run);
        EXPECT_EQ(animator.GetBool("Walk"), c.walk);
        EXPECT_EQ(animator.GetBool("Idle"), c.idle);
        // No shot is under way in any row, so whatever the gait, the attacking flag has to be off.
        EXPECT_FALSE(animator.GetBool("Attacking"));
    }
}

// Sent by the routines themselves, as in play: the hunter is sent once at spawn and the watcher
// again every pass, each time to a path that is only searched at the next navigation stage.
TEST(AiTravelTest, NpcsSentOnTheirWayStepAndAnimateAtTheGaitOfTheirSpeed) {
    struct Case {
        const char* name;
        bool hunter;
        Vec3 post;  // where a watcher is sent back to; its spawn point for one that stays
        float interval;
        const char* clip;
    };
    // The post of the second row lies 20 m from the spawn point, far more than a walker covers in
    // the 4 s of the test, so it is still on its way when the gait is checked. The third row's
    // post is the spawn point itself.
    const Case cases[] = {
        {"a hunter runs at the player", true, {}, 0.3f, "run"},
        {"a watcher walks back to its post", false, {-30, 0, -10}, 0.6f, "walk"},
        {"an NPC at its post stands", false, {-30, 0, -30}, -1, "idle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiScene scene;
        AI& ai = scene.AddNpc("Walker", {-30, 0, -30}, 0, [&](AI& npc) {
            npc.huntPlayer = c.hunter;
            npc.factionNum = 1;
            npc.steps.walkStepTime = 0.6f;
            npc.steps.runStepTime = 0.3f;
            npc.steps.footSteps = {AudioClip{"Step", 0.2f}};
            auto* animation = npc.gameObject().AddComponent<Animation>();
            // Nothing may play by itself, so a clip found playing at the end was started by the
            // NPC.
            animation->playAutomatically = false;
            for (const char* name : {"idle", "walk", "run"}) {
                AnimationClip& clip = animation->clips.emplace_back();
                clip.name = name;
                clip.length = 1;
            }
        });
        ai.orders.startPosition = c.post;
        scene.Seconds(1);
        // The first second covers setting off and is left out; only the steps of the following 3 s
        // are counted.
        const int stepsBefore = ai.steps.footstepsFx->oneShotsPlayed();
        scene.Seconds(3);
        const int steps = ai.steps.footstepsFx->oneShotsPlayed() - stepsBefore;

        EXPECT_FLOAT_EQ(ai.steps.stepInterval, c.interval);
        if (c.interval > 0) {
            // Running gives 3 / 0.3 = 10 steps and walking 3 / 0.6 = 5. One more or less is
            // allowed, as the count may begin anywhere between two steps.
            EXPECT_NEAR(steps, 3 / c.interval, 1);
        } else {
            EXPECT_EQ(steps, 0);
        }
        const float travelled = glm::distance(ai.transform().position(), Vec3(-30, 0, -30));
        // Step sounds and real movement must go together: an NPC that steps has come more than 2
        // m, and one without an interval has stayed close to its spawn point.
        EXPECT_EQ(travelled > 2, c.interval > 0) << travelled << " m";
        const Animation& animation = *ai.anim.AnimationComponent;
        // All three clips are checked, so a clip left running beside the right one fails the test
        // too.
        for (const char* name : {"idle", "walk", "run"})
            EXPECT_EQ(animation.IsPlaying(name), std::string(name) == c.clip) << name;
    }
}

TEST(AiTravelTest, StoppingDuringAShotLeavesTheShootingPoseAndTravelIsIgnored) {
    AiScene scene;
    AI& ai = scene.AddNpc("Shooter", {-10, 0, -10}, 0, [](AI& npc) {
        npc.anim.useAnimator = true;
        npc.gameObject().AddComponent<Animator>();
    });
    ai.StopAllRoutines();
    ai.parts.agent->ResetPath();
    // An unfinished shot is what holds the pose. With it, SetSpeed(0) must not replace the
    // attacking flag with the idle one.
    ai.shot.attackFinished = false;
    ai.anim.AnimatorComponent->SetBool("Attacking", true);
    ai.SetSpeed(0);
    EXPECT_TRUE(ai.anim.AnimatorComponent->GetBool("Attacking"));
    EXPECT_FALSE(ai.anim.AnimatorComponent->GetBool("Idle"));
    ai.TravelToPoint({10, 0, 10}, 6);
    // Two frames are enough for a requested path to be found, so its absence means that the travel
    // call never asked for one.
    scene.Frames(2);
    EXPECT_FALSE(ai.parts.agent->hasPath());
    EXPECT_FLOAT_EQ(ai.steps.stepInterval, -1);
}

TEST(AiTravelTest, TheModelYawTurnsAtMost180DegreesASecondAndStopsOnItsGoal) {
    AiScene scene;
    AI& ai = scene.AddNpc("Model owner", {-10, 0, -10}, 0, [&](AI& npc) {
        GameObject* model = scene.env.Create("Model", &npc.gameObject());
        npc.anim.objectWithAnims = model;
        npc.anim.movingYaw = 90;
        npc.anim.idleYaw = 10;
        npc.factionNum = 1;
    });
    ai.StopAllRoutines();
    ai.anim.yawAmt = 0;
    // The sign of the step interval selects the goal: a positive one turns the model to the moving
    // yaw, -1 to the idle yaw.
    ai.steps.stepInterval = 0.5f;
    ai.StartUpdateModelYaw();
    scene.Seconds(0.25);
    // A quarter of a second at 180 degrees a second makes 45. The tolerance allows for about one
    // step, since a sixtieth of a second turns 3 degrees.
    EXPECT_NEAR(ai.anim.yawAmt, 45, 3.1f);
    scene.Seconds(1);
    // The remaining 45 degrees need only 0.25 s, yet the value is exactly 90: the last step is cut
    // to end on the goal, without overshooting or swinging around it.
    EXPECT_EQ(ai.anim.yawAmt, 90);
    EXPECT_NEAR(ai.anim.objectWithAnims->transform().localEulerAngles().y, 90, 0.01f);
    ai.steps.stepInterval = -1;
    scene.Seconds(1);
    EXPECT_EQ(ai.anim.yawAmt, 10);
}

TEST(AiAttackTest, ATurnTowardsAPointStraightAlongAnAxisEndsAtOnce) {
    struct Case {
        const char* name;
        Vec3 point;
        bool turns;
    };
    // The turner stands at (5, 0, 5) facing yaw 90. A point sharing its x or its z ends the turn
    // at once, even the first one, which lies at yaw 0 and so a full 90 degrees off. The third
    // lies at about atan(5 / 15) = 18 degrees.
    const Case cases[] = {
        {"same x", {5, 0, 20}, false},
        {"same z", {20, 0, 5}, false},
        {"off both axes", {10, 0, 20}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AiScene scene;
        AI& ai = scene.AddNpc("Turner", {5, 0, 5}, 90);
        ai.StopAllRoutines();
        ai.StartRotateTowards(c.point, 20, 2, false);
        // Read straight after the start, before a frame has run: the axis check belongs to the
        // starting call.
        EXPECT_EQ(ai.turn.turning, c.turns);
        scene.Frames(30);
        const float yaw = ai.transform().eulerAngles().y;
        if (c.turns) {
            // The turn runs down from 90 towards about 18 degrees. Only clear progress is asked
            // for, as the pace is not what this test is about.
            EXPECT_LT(yaw, 80);
        } else {
            EXPECT_NEAR(yaw, 90, 0.01f);
        }
    }
}

TEST(AiAttackTest, BeyondShootRangeItClosesInWithinItStopsTurnsAndFires) {
    AiScene scene;
    // facing away from the line to the player by 20 degrees: it must turn before it fires
    AI& ai = scene.AddNpc("Soldier", {-25, 0, -25}, 25, [](AI& npc) { npc.factionNum = 2; });
    NPCGun& gun = *ai.parts.gunComponent;
    scene.PlacePlayer({-25, 0, -2});  // 23 m ahead
    scene.Seconds(2);
    EXPECT_EQ(ai.foe.target.Get(), scene.player);
    EXPECT_TRUE(ai.look.targetVisible);
    // He is seen and chosen but still beyond shooting range, so the NPC must be closing in without
    // having fired.
    EXPECT_EQ(gun.shotsFired, 0);
    scene.Seconds(3);
    const float distance = glm::distance(ai.transform().position(), Vec3(-25, 0, -2));
    EXPECT_LT(distance, 16);  // ran in to shooting range
    EXPECT_GT(gun.shotsFired, 0);
    EXPECT_LT(scene.vitals->hitPoints, 100);

    // no movement decision in the 2 s after a shot: the NPC stands where it fired
    EXPECT_GT(ai.shot.attackTime, scene.Now() - 2);
}

TEST(AiAttackTest, ATargetLostForSixSecondsIsGivenUpAndTheAlertIsRearmed) {
    AiScene scene;
    AI& ai = scene.AddNpc("Soldier", {-3, 0, -20}, 0, [](AI& npc) {
        npc.factionNum = 2;
        npc.taunt.alertSnds = {AudioClip{"Alert", 1}};
    });
    scene.Seconds(1.5);
    EXPECT_TRUE(ai.taunt.alertTaunt);
    // the player hides behind the wall, and the NPC cannot run after him
    ai.gait.runSpeed = 0;
    scene.PlacePlayer({0, 0, 13});
    // A sprinting player is noticed even behind the back, so the facing of the NPC plays no part
    // and the wall alone hides him.
    scene.walker->isSprinting = true;
    scene.Seconds(0.5);
    // The attack routine is restarted on its own, so that no other routine picks a target or gives
    // a new order while the NPC waits.
    ai.StopAllRoutines();
    ai.StartAttackTarget();
    ai.gameObject().GetComponent<NavMeshAgent>()->Warp({0, 0, -10});
    // Longer than the 6 s a lost target is remembered, so the NPC has given up by the time of the
    // checks.
    scene.Seconds(8);
    // With the flag cleared, the next sighting can sound the alert again.
    EXPECT_FALSE(ai.taunt.alertTaunt);
    EXPECT_FALSE(ai.foe.heardPlayer);
    EXPECT_EQ(ai.foe.target.Get(), scene.player);  // kept: the NPC stands and watches
    EXPECT_TRUE(scene.env.Logged("Target missing "));
}

TEST(AiAttackTest, AFriendThatGivesUpALostEnemyCarriesOutItsOrder) {
    AiScene scene;
    // an enemy that never fights back, seen past the wall's east end
    AI& enemy = scene.AddNpc("Enemy", {8, 0, 16}, 180, [](AI& npc) {
        npc.factionNum = 2;
        // With an attack range of 1 m it takes no notice of the friend 12 m away. The huge hit
        // points below let it outlive the friend's fire, since its death would end the fight for
        // another reason.
        npc.range.attackRange = 1;
    });
    enemy.gameObject().GetComponent<NPCHealth>()->hitPoints = 1e6f;
    AI& friendly =
        scene.AddNpc("Friend", {8, 0, 4}, 0, [](AI& npc) { npc.range.attackRange = 25; });
    scene.Seconds(2.5);
    ASSERT_EQ(friendly.foe.target.Get(), &enemy.gameObject());
    ASSERT_TRUE(friendly.look.targetVisible);
    // it hides behind the wall, and the friend cannot run after it; meanwhile a walking order
    friendly.gait.runSpeed = 0;
    enemy.gameObject().GetComponent<NavMeshAgent>()->Warp({0, 0, 16});
    // Its post moves along with it, or it would walk back to (8, 0, 16) and into the friend's view
    // again.
    enemy.orders.startPosition = {0, 0, 16};
    // Ordered while the friend is still busy with its enemy, so the order has to wait until the
    // target is given up.
    friendly.GoToPosition({8, 0, -2}, false);
    // The first 8 s outlast the 6 s of memory for a lost target; the second 8 s are for walking
    // the 6 m to the ordered place.
    scene.Seconds(8);
    EXPECT_FALSE(friendly.look.targetVisible);
    scene.Seconds(8);
    EXPECT_LT(glm::distance(friendly.transform().position(), Vec3(8, 0, -2)), 2.6f);
}

}  // namespace
}  // namespace fps

namespace fps {
namespace {

TEST(AiAttackTest, ATargetExactlyAtShootRangeIsTurnedToButNotFiredAt) {
    test::AiScene scene;
    AI& ai = scene.AddNpc("Soldier", {-20, 0, -20}, 30, [](AI& npc) { npc.factionNum = 2; });
    scene.PlacePlayer({-19, 0, -8});  // off both axes, or the turn would end at once
    // The distance is measured only after two frames, when both have settled at their standing
    // heights; a range taken from the spawn coordinates would miss the exact edge.
    scene.Frames(2);
    const float exact =
        glm::distance(ai.transform().position(), scene.player->transform().position());
    // Shooting needs a distance strictly below the shoot range. This differs from the attack range
    // for seeing, where a target exactly at the limit still counts.
    ai.shot.shootRange = exact;
    scene.Seconds(3);
    EXPECT_TRUE(ai.look.targetVisible);
    EXPECT_EQ(ai.parts.gunComponent->shotsFired, 0);
    // The player lies 1 m along x and 12 m along z from the NPC, and atan(1 / 12) is about 4.8
    // degrees. The NPC started at 30, so it has turned.
    EXPECT_NEAR(ai.transform().eulerAngles().y, 4.8f, 3);  // turned to face the player
    EXPECT_NEAR(glm::distance(ai.transform().position(), Vec3(-20, 0.1f, -20)), 0, 0.3f);
    // One centimetre more range is enough: nothing else has changed, so the edge alone was holding
    // the fire.
    ai.shot.shootRange = exact + 0.01f;
    scene.Seconds(2);
    EXPECT_GT(ai.parts.gunComponent->shotsFired, 0);
}

TEST(AiWatchTest, NoMovementDecisionInTheTwoSecondsAfterAShot) {
    test::AiScene scene;
    AI& ai = scene.AddNpc("Watcher", {-20, 0, -20}, 0, [](AI& npc) { npc.factionNum = 1; });
    scene.Frames(1);
    ai.StopAllRoutines();
    ai.orders.startPosition = {-20, 0, -10};
    // The time is set ahead of the clock and the NPC holds still until it has passed: at 1.8 s it
    // has not moved, at 2.8 s it is on its way.
    ai.shot.attackTime = scene.Now() + 2;
    ai.StartStandWatch();
    scene.Seconds(1.8);
    EXPECT_LT(glm::distance(ai.transform().position(), Vec3(-20, 0.1f, -20)), 0.1f);
    scene.Seconds(1);
    EXPECT_FLOAT_EQ(ai.gait.speedAmt, ai.gait.walkSpeed);  // back to its post, walking
    // At most 0.8 s of walking fit in after the hold, so a short distance has to do as proof of
    // movement.
    EXPECT_GT(glm::distance(ai.transform().position(), Vec3(-20, 0.1f, -20)), 0.2f);
}

TEST(AiWatchTest, AnOrderedMoveRunsToTheNewPostAndATurnIsCancelled) {
    test::AiScene scene;
    AI& ai = scene.AddNpc("Guard", {-20, 0, -20}, 0, [](AI& npc) { npc.factionNum = 1; });
    scene.Frames(1);
    // The point is 10 m off along x and 15 m along z. It must be off both axes, because a turn
    // along one would end at once and leave nothing to cancel.
    ai.StartRotateTowards({-10, 0, -5}, 10, 2, false);
    ASSERT_TRUE(ai.turn.turning);
    ai.GoToPosition({-20, 0, -5}, true);
    scene.Frames(1);
    EXPECT_FALSE(ai.turn.turning);
    scene.Seconds(0.4);
    EXPECT_FLOAT_EQ(ai.gait.speedAmt, ai.gait.runSpeed);
    // The new post is 15 m away, and the checks allow for stopping up to 2.6 m short of it.
    scene.Seconds(5);
    EXPECT_LT(glm::distance(ai.transform().position(), Vec3(-20, 0, -5)), 2.6f);
}

}  // namespace
}  // namespace fps

namespace fps {
namespace {

TEST(NPCGunTest, ABurstFiresWhileTheTargetHoldsAndTheMagazineRefillsAfterItsReload) {
    struct Case {
        const char* name;
        int magazine;
        bool targetGone;
        int minShots, maxShots;
        bool reloads;
    };
    // A burst has 3 shots plus up to 2 more, hence 3 to 5. The other rows end it early: a magazine
    // of 2 gives exactly 2 shots and a reload, and a target lost after the first shot leaves it at
    // 1.
    const Case cases[] = {
        {"a full burst of 3 plus up to 2", 30, false, 3, 5, false},
        {"a magazine of 2 stops the burst and reloads", 2, false, 2, 2, true},
        {"a target gone after the first shot ends the burst", 30, true, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::AiScene scene;
        AI& ai = scene.AddNpc("Gunner", {0, 0, -10}, 0, [](AI& npc) { npc.factionNum = 2; });
        ai.StopAllRoutines();
        NPCGun& gun = *ai.parts.gunComponent;
        gun.bulletsPerClip = gun.bulletsLeft = c.magazine;
        // Without spread the shots go where they are aimed, which lets the damage be worked out
        // from the shot count below.
        gun.spread = 0;
        ai.TargetPlayer();
        ai.foe.lastVisibleTargetPosition = scene.player->transform().position() + Vec3(0, 1, 0);
        ASSERT_TRUE(gun.Fire());
        EXPECT_EQ(gun.shotsFired, 1);  // the first shot at once
        EXPECT_EQ(gun.lastHit.Get(), scene.player);
        // Refused because the interval has not passed, yet the burst goes on by itself: the later
        // shots come during the second that follows, without further calls.
        EXPECT_FALSE(gun.Fire());  // within the fire interval
        if (c.targetGone) ai.foe.target = nullptr;
        scene.Seconds(1);
        EXPECT_GE(gun.shotsFired, c.minShots);
        EXPECT_LE(gun.shotsFired, c.maxShots);
        // Every shot fired has to have hit. A single miss would leave more hit points than this.
        EXPECT_FLOAT_EQ(scene.vitals->hitPoints, 100 - gun.damage * gun.shotsFired);
        EXPECT_EQ(gun.isReloading, c.reloads);
        if (c.reloads) {
            EXPECT_FALSE(gun.Fire());
            // Part of the reload already ran during the second above, so waiting the full reload
            // time is sure to see it finished.
            scene.Seconds(gun.reloadTime);
            EXPECT_EQ(gun.bulletsLeft, c.magazine);
            EXPECT_TRUE(gun.Fire());
        }
    }
}

}  // namespace
}  // namespace fps

namespace fps {
namespace {

// A shot leaves from the eye and passes over the shooter's own colliders, even one the eye
// lies outside of (an arm held out in front of it).
TEST(NPCGunTest, AShotPassesOverTheShootersOwnColliderInFrontOfItsEye) {
    test::AiScene scene;
    AI& ai = scene.AddNpc("Gunner", {0, 0, -10}, 0, [](AI& npc) { npc.factionNum = 2; });
    ai.StopAllRoutines();
    NPCGun& gun = *ai.parts.gunComponent;
    gun.spread = 0;
    ai.TargetPlayer();
    ai.foe.lastVisibleTargetPosition = scene.player->transform().position() + Vec3(0, 1, 0);
    const Vec3 eye = ai.EyePosition();
    GameObject* arm = scene.env.world().CreateObject("Arm", &ai.gameObject());
    arm->SetLayer(layers::kNPC);
    // The arm is centred 0.6 m from the eye on the line of the shot. Its corners reach about 0.35
    // m from its centre, so the eye stays outside the box and the shot has to cross it.
    arm->transform().SetPosition(eye +
                                 math::Normalized(ai.foe.lastVisibleTargetPosition - eye) * 0.6f);
    arm->AddComponent<BoxCollider>()->size = Vec3(0.4f);
    RaycastHit first;
    // A plain ray with the gun's own mask must stop at the arm. Without this check the test could
    // pass merely because the arm was out of the way or not in the mask.
    ASSERT_TRUE(scene.env.world().physics().Raycast(eye, ai.foe.lastVisibleTargetPosition - eye, 20,
                                                    gun.hitMask, &first));
    ASSERT_EQ(first.object.Get(), arm) << "the arm is the first thing on the shot's line";
    ASSERT_TRUE(gun.Fire());
    EXPECT_EQ(gun.lastHit.Get(), scene.player);
    EXPECT_FLOAT_EQ(scene.vitals->hitPoints, 100 - gun.damage);
}

TEST(NPCGunTest, AReloadCutShortByADisableLeavesAGunThatReloadsAgainBeforeItFires) {
    test::AiScene scene;
    AI& ai = scene.AddNpc("Gunner", {0, 0, -10}, 0, [](AI& npc) { npc.factionNum = 2; });
    ai.StopAllRoutines();
    NPCGun& gun = *ai.parts.gunComponent;
    // With one round in the magazine the first shot empties it and starts the reload straight
    // away.
    gun.bulletsPerClip = gun.bulletsLeft = 1;
    ai.TargetPlayer();
    ASSERT_TRUE(gun.Fire());
    ASSERT_TRUE(gun.isReloading);
    gun.SetEnabled(false);
    // Disabling ends the reload and clears its flag. If the flag stayed set, the gun would wait
    // for a reload that no longer runs.
    EXPECT_FALSE(gun.isReloading);
    gun.SetEnabled(true);
    // The pause gets the fire interval out of the way, so the refusal below comes from the empty
    // magazine; being disabled did not fill it.
    scene.Seconds(0.5);
    EXPECT_FALSE(gun.Fire());  // nothing in the magazine: it reloads instead
    // The refused call counts as no shot. It only starts a new reload, which has to run its full
    // time before the next shot.
    EXPECT_EQ(gun.shotsFired, 1);
    EXPECT_TRUE(gun.isReloading);
    scene.Seconds(gun.reloadTime);
    EXPECT_EQ(gun.bulletsLeft, 1);
    EXPECT_TRUE(gun.Fire());
    EXPECT_EQ(gun.shotsFired, 2);
}

}  // namespace
}  // namespace fps
