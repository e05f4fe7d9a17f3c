/*
 * Feeds hand-made snapshots of the player, weapon and NPCs to the combat feedback and reads back
 * the values the screen effects are drawn from. A test edits the shared subjects or view, calls
 * Frame to advance the clock and update, then checks the resulting frame. Many effects start from
 * a change between two updates, such as a drop in hit points or a new shot time, so a frame often
 * runs first to set the starting state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/platform_types.h"
#include "platform/render/shot_trace.h"
#include "platform/window/combat_feedback.h"
#include "support/test_world.h"

namespace fps {
namespace {

constexpr float kPi = 3.14159265f;

// The player at the origin looking along +z, the view at eye height, one NPC.
class CombatFeedbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterPlatformTypes(w.types);
        camera = &w.Create("Camera")->transform();
        player = &w.Create("Player")->transform();
        npc = &w.Create("NPC")->transform();
        subjects.camera = camera;
        subjects.players.push_back(player);
        subjects.playerHitPoints = subjects.playerMaxHitPoints = 100;
        view.position = {0, 1.6f, 0};
        subjects.weapon = SceneSubjects::Weapon{};
        subjects.weapon->name = "M4";
    }
    void Frame() {
        // The clock moves before the update, so an event meant to be brand new in the coming frame
        // is stamped now + 1/60 beforehand.
        now += 1.0 / 60;
        feedback.Update(subjects, view, now);
    }
    SceneSubjects::Npc& AddNpc(Vec3 at, int faction) {
        npc->SetPosition(at);
        // Factions above 1 count as hostile here, so 1 makes a friend and 2 an enemy. Entries
        // share the fixture's one NPC transform, so a second entry would move the first as well.
        subjects.npcs.push_back({npc, true, 100, nullptr, faction, faction > 1});
        return subjects.npcs.back();
    }

    test::TestWorld w;
    Transform *camera = nullptr, *player = nullptr, *npc = nullptr;
    SceneSubjects subjects;
    RenderView view;
    CombatFeedback feedback;
    double now = 10;
};

// Where the wedge points after a shot from each side, and as the player turns afterwards.
TEST_F(CombatFeedbackTest, TheDamageDirectionPointsAtTheShooterAsThePlayerFaces) {
    struct Case {
        Vec3 shooter;
        float turn;      // degrees the player turns after the hit
        float expected;  // radians from ahead, positive to the right
    };
    const Case cases[] = {
        {{-6, 1.5f, 0}, 0, -kPi / 2},  // from the left
        {{6, 1.5f, 0}, 0, kPi / 2},    // from the right
        {{0, 1.5f, 8}, 0, 0},          // from ahead
        {{0, 1.5f, -8}, 0, kPi},       // from behind
        {{-6, 1.5f, 0}, -90, 0},       // from the left, and the player turns to face it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shooter.x << "," << c.shooter.z << " turn " << c.turn);
        CombatFeedback fresh;
        // A new object drops the flash and direction left by the previous case, while the clock
        // runs on.
        feedback = fresh;
        subjects.npcs.clear();
        subjects.playerHitPoints = 100;
        view.rotation = math::Identity();
        ShotTrace shot{c.shooter, {0, 1, 0}, {0, 1, 0}, now, true, true};
        // The muzzle is 1.5 above the NPC's origin, so subtracting that stands the shooter on the
        // ground. The entry holds a pointer to a shot local to this pass, and clearing the list at
        // the top of the next pass drops it before another update.
        AddNpc(c.shooter - Vec3{0, 1.5f, 0}, 2).shot = &shot;
        // This update records 100 hit points, so that 96 in the next one counts as a drop.
        Frame();
        EXPECT_EQ(feedback.frame().damageFlash, 0) << "no drop yet";
        shot.time = now;
        subjects.playerHitPoints = 96;
        Frame();
        EXPECT_GT(feedback.frame().damageFlash, 0.9f);
        // Only the view turns, the shooter stays put: a hit from the left at -90 degrees lies
        // straight ahead once the player has turned by -90.
        view.rotation = math::AngleAxis(c.turn, math::kUp);
        Frame();
        ASSERT_GT(feedback.frame().damageDirectionStrength, 0.9f);
        // Angles a full turn apart mean the same direction. For the shot from behind, -pi against
        // an expected pi differs by -2 pi, which the remainder folds to 0.
        const float off = std::remainder(feedback.frame().damageDirection - c.expected, 2 * kPi);
        EXPECT_NEAR(off, 0, 0.05f) << feedback.frame().damageDirection;
    }
}

TEST_F(CombatFeedbackTest, AHitShowsTheHitMarkerAKillTheKillMarkerAndBothFade) {
    Frame();
    subjects.weapon->shotTime = now + 1.0 / 60;
    subjects.weapon->struckNpc = true;
    Frame();
    EXPECT_GT(feedback.frame().hitMarker, 0.9f);
    EXPECT_EQ(feedback.frame().killMarker, 0);
    EXPECT_GT(feedback.frame().crosshairSpread, 0.2f) << "the shot opens the crosshair";
    // A new shot time is what makes this a second shot; the struck flag is still set from the
    // first.
    subjects.weapon->shotTime = now + 1.0 / 60;
    subjects.weapon->killedNpc = true;
    Frame();
    EXPECT_GT(feedback.frame().killMarker, 0.9f);
    // Sixty frames are one second, by which time the effects must be exactly 0, not merely faint.
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_EQ(feedback.frame().hitMarker, 0);
    EXPECT_EQ(feedback.frame().killMarker, 0);
    EXPECT_EQ(feedback.frame().crosshairSpread, 0) << "closed again at rest";
    // a miss marks nothing
    subjects.weapon->struckNpc = subjects.weapon->killedNpc = false;
    subjects.weapon->shotTime = now + 1.0 / 60;
    Frame();
    EXPECT_EQ(feedback.frame().hitMarker, 0);
}

TEST_F(CombatFeedbackTest, TheCrosshairReddensOverAnEnemyOnlyAndTheLowHealthGlowBelow25) {
    SceneSubjects::Npc& ahead = AddNpc({0, 0, 10}, 2);
    Frame();
    EXPECT_TRUE(feedback.frame().overEnemy);
    ahead.hostile = false;
    Frame();
    EXPECT_FALSE(feedback.frame().overEnemy) << "a friend is no enemy";
    ahead.hostile = true;
    // Three to the side at a distance of ten is about 17 degrees off the line of sight.
    npc->SetPosition({3, 0, 10});
    Frame();
    EXPECT_FALSE(feedback.frame().overEnemy) << "beside the crosshair";

    // The limit is strict, so 25 does not glow and 24 does, and a player at 0 gets no glow either.
    const std::pair<float, bool> health[] = {{100, false}, {25, false}, {24, true}, {0, false}};
    for (const auto& [hitPoints, low] : health) {
        subjects.playerHitPoints = hitPoints;
        Frame();
        EXPECT_EQ(feedback.frame().lowHealth, low) << hitPoints;
    }
}

TEST_F(CombatFeedbackTest, TheReloadRingFillsOverTheReloadAndAFriendsOrderShowsItsAnswer) {
    subjects.weapon->reloadTime = 2;
    Frame();
    // A negative progress stands for no reload under way, which keeps it apart from one that has
    // just begun at 0.
    EXPECT_LT(feedback.frame().reloadProgress, 0);
    subjects.weapon->isReloading = true;
    // The reload begins in this frame; the sixty that follow add one second of the two, giving
    // 0.5.
    Frame();
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_NEAR(feedback.frame().reloadProgress, 0.5f, 0.02f);

    SceneSubjects::Npc& friendly = AddNpc({2, 0, 2}, 1);
    friendly.takesOrders = true;
    // The NPC is first seen while not following, and that alone shows no line. Only a later change
    // of the flag, either way, counts as an answer.
    Frame();
    EXPECT_TRUE(feedback.frame().orderLine.empty()) << "no order yet";
    friendly.following = true;
    Frame();
    EXPECT_EQ(feedback.frame().orderLine, "Following");
    friendly.following = false;
    Frame();
    EXPECT_EQ(feedback.frame().orderLine, "Holding");
    // Two seconds without another change are enough for the line to go.
    for (int i = 0; i < 120; ++i)
        Frame();
    EXPECT_TRUE(feedback.frame().orderLine.empty()) << "gone after a while";
}

}  // namespace
}  // namespace fps
