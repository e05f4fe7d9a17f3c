#include <gtest/gtest.h>

#include <cmath>

#include "game/autoplay/bot_senses.h"
#include "game/autoplay/bot_steering.h"
#include "platform/kit/faction.h"
#include "platform/kit/npc_health.h"
#include "platform/ui/text.h"
#include "support/bot_level.h"
#include "support/test_world.h"

namespace fps {
namespace {

TEST(BotSenses, HudTextsReadAsAPlayerReadsThem) {
    struct Case {
        const char* text;
        bool ammo;  // read as "MAGAZINE/RESERVE", else as a whole number
        bool readable;
        int first, second;
    };
    const Case cases[] = {
        {"87", false, true, 87, 0},    {"0", false, true, 0, 0},     {"", false, false, 0, 0},
        {"87.6", false, false, 0, 0},  {"12 ", false, false, 0, 0},  {"x", false, false, 0, 0},
        {"12/60", true, true, 12, 60}, {"0/0", true, true, 0, 0},    {"12/", true, false, 0, 0},
        {"/60", true, false, 0, 0},    {"12-60", true, false, 0, 0}, {"", true, false, 0, 0},
    };
    for (const Case& c : cases) {
        int first = -7, second = -7;
        bool read = c.ammo ? ParseAmmoText(c.text, first, second) : ParseWholeNumber(c.text, first);
        EXPECT_EQ(read, c.readable) << '"' << c.text << '"';
        if (read) {
            EXPECT_EQ(first, c.first) << c.text;
            if (c.ammo) {
                EXPECT_EQ(second, c.second) << c.text;
            }
        }
    }
    // a missing text reads as unknown, not as zero hit points or an empty gun
    HudReading nothing = ReadHud(nullptr, nullptr, nullptr);
    EXPECT_EQ(nothing.hitPoints, -1);
    EXPECT_EQ(nothing.enemiesLeft, -1);
    EXPECT_EQ(nothing.bulletsLeft, -1);
}

TEST(BotSenses, KnowsOnlyWhatTheViewAndTheRadarShow) {
    struct Case {
        const char* what;
        bool wall;         // a wall between the player and the enemies
        bool lookingAway;  // the view turned to +z, away from them
        float radarRange;  // the enemies stand 30.3 and 31 m away
        int known, inSight;
    };
    const Case cases[] = {
        {"in the open, in view", false, false, 30, 2, 2},
        {"behind a wall, out of radar range", true, false, 30, 0, 0},
        {"behind a wall, on the radar", true, false, 35, 2, 0},
        {"behind the player's back", false, true, 30, 0, 0},
        {"behind the back, on the radar", false, true, 35, 2, 0},
    };
    for (const Case& c : cases) {
        auto game = test::StartRange({}, false);
        World& world = game->world();
        if (c.wall) test::AddWall(world, {0, 3, 45}, {40, 6, 1});
        game->RunFrame();
        ViewPose view;
        view.eye = {0, 1.55f, 60};
        view.forward = c.lookingAway ? Vec3(0, 0, 1) : Vec3(0, 0, -1);
        SenseLimits limits;
        limits.radarRange = c.radarRange;
        BotSenses senses;
        senses.Look(world, view, {0, 0, 60}, limits);
        int inSight = 0;
        for (const KnownEnemy& known : senses.enemies())
            inSight += known.inSight ? 1 : 0;
        EXPECT_EQ(static_cast<int>(senses.enemies().size()), c.known) << c.what;
        EXPECT_EQ(inSight, c.inSight) << c.what;
    }
}

TEST(BotSenses, PrefersWhatIsInSightAndRemembersTheHidden) {
    auto game = test::StartRange({}, false);
    World& world = game->world();
    game->RunFrame();
    GameObject* enemy1 = world.FindByPath("Range/Target1");
    GameObject* enemy2 = world.FindByPath("Range/Target2");
    const ViewPose view{{0, 1.55f, 60}, {0, 0, -1}};
    const Vec3 feet{0, 0, 60};
    SenseLimits limits;
    BotSenses senses;
    senses.Look(world, view, feet, limits);
    ASSERT_EQ(senses.enemies().size(), 2u);
    EXPECT_EQ(senses.Nearest(feet)->body.Get(), enemy2);  // 30.3 m against Target1's 31 m

    // a post hides the nearer one: it is remembered where it was, but the one in sight comes
    // first
    test::AddWall(world, {-4, 3, 32}, {1.5f, 6, 0.5f});
    senses.Look(world, view, feet, limits);
    ASSERT_EQ(senses.enemies().size(), 2u);
    EXPECT_EQ(senses.Nearest(feet)->body.Get(), enemy1);

    // it dies behind the post: nothing a player sees tells him so, and the bot still looks for
    // it where it was
    enemy2->GetComponent<NPCHealth>()->ApplyDamage(100);
    senses.Look(world, view, feet, limits);
    EXPECT_EQ(senses.enemies().size(), 2u);
}

// What the scene holds is found again only when it changed; every change that adds something
// to look at counts: an object made, a body taking its health later, one shown again.
TEST(BotSenses, SeesWhatJoinsTheSceneBetweenGlances) {
    auto game = test::StartRange({}, false);
    World& world = game->world();
    game->RunFrame();
    const ViewPose view{{0, 1.55f, 60}, {0, 0, -1}};
    const Vec3 feet{0, 0, 60};
    BotSenses senses;
    senses.Look(world, view, feet, {});
    ASSERT_EQ(senses.enemies().size(), 2u);
    GameObject* range = world.FindByPath("Range");
    GameObject* third = world.CreateObject("Target3", range);
    third->transform().SetPosition({4, 0, 30});
    senses.Look(world, view, feet, {});
    EXPECT_EQ(senses.enemies().size(), 2u);  // a bare object: nothing to see yet
    third->AddComponent<NPCHealth>()->hitPoints = 100;
    senses.Look(world, view, feet, {});
    EXPECT_EQ(senses.enemies().size(), 3u) << "a body that took its health later";

    GameObject* fourth = world.CreateObject("Target4", range);
    fourth->transform().SetPosition({8, 0, 30});
    fourth->AddComponent<NPCHealth>()->hitPoints = 100;
    fourth->SetActive(false);
    senses.Look(world, view, feet, {});
    EXPECT_EQ(senses.enemies().size(), 3u);
    fourth->SetActive(true);
    senses.Look(world, view, feet, {});
    EXPECT_EQ(senses.enemies().size(), 4u) << "a body shown again";
}

TEST(BotSenses, LearnsOfADeathOnlyAsAPlayerWould) {
    struct Case {
        const char* what;
        bool postHides;     // a post between the view and the enemy that dies
        int enemiesShown;   // the HUD's count after the death; -1 unread
        std::size_t known;  // enemies remembered after that glance
    };
    const Case cases[] = {
        {"it dies in view", false, -1, 1},
        {"it dies behind a post", true, -1, 2},
        {"behind a post, the count falls", true, 1, 1},
        {"behind a post, the count not yet fallen", true, 2, 2},
    };
    for (const Case& c : cases) {
        auto game = test::StartRange({}, false);
        World& world = game->world();
        game->RunFrame();
        GameObject* dying = world.FindByPath("Range/Target2");
        const ViewPose view{{0, 1.55f, 60}, {0, 0, -1}};
        const Vec3 feet{0, 0, 60};
        BotSenses senses;
        senses.Look(world, view, feet, {});
        ASSERT_EQ(senses.enemies().size(), 2u) << c.what;
        if (c.postHides) test::AddWall(world, {-4, 3, 32}, {1.5f, 6, 0.5f});
        dying->GetComponent<NPCHealth>()->ApplyDamage(100);
        senses.Look(world, view, feet, {}, c.enemiesShown);
        EXPECT_EQ(senses.enemies().size(), c.known) << c.what;
        for (const KnownEnemy& known : senses.enemies()) {
            if (c.known == 1) {
                EXPECT_NE(known.body.Get(), dying) << c.what;
            }
        }
    }
}

TEST(BotSenses, SeesWhatTheScreenShows) {
    // the screen at 16:9 with a 60 degree vertical field: 45.7 degrees either side across, 30
    // up and down; not a circle
    struct Case {
        float yaw, pitch;  // of the point from the view's centre, degrees
        bool shown;
    };
    const Case cases[] = {{0, 0, true},   {44, 0, true},   {47, 0, false}, {0, 29, true},
                          {0, 32, false}, {0, -40, false}, {30, 20, true}, {180, 0, false}};
    const ViewPose view{{0, 1.5f, 0}, {0, 0, 1}};
    for (const Case& c : cases) {
        const float yaw = glm::radians(c.yaw);
        const float pitch = glm::radians(c.pitch);
        // a point on the screen's own grid: across by tan(yaw), up by tan(pitch)
        Vec3 point = Vec3(std::tan(yaw), std::tan(pitch), 1.0f) * 10.0f;
        if (std::abs(c.yaw) >= 90) point = {0, 0, -10};
        EXPECT_EQ(OnScreen(view, view.eye + point, {}), c.shown) << c.yaw << " " << c.pitch;
    }
}

// An agent as the bot sees one: only its side matters here, whatever its type is called.
class FactionAgent final : public Component, public FactionMember {
public:
    int factionNum = 1;
    static void Describe(Builder<FactionAgent>& type) {
        type.Field("factionNum", &FactionAgent::factionNum);
    }
    int Faction() const override { return factionNum; }
};

TEST(BotSenses, TellsFriendsFromFoesByTheirSide) {
    struct Case {
        bool agent;
        int faction;
        bool hostile;
    };
    const Case cases[] = {{false, 0, true}, {true, 1, false}, {true, 2, true}, {true, 3, true}};
    test::TestWorld world;
    world.types.Register<FactionAgent>("Sentry");
    for (const Case& c : cases) {
        GameObject* npc = world.world().CreateObject("NPC");
        if (c.agent) npc->AddComponent<FactionAgent>()->factionNum = c.faction;
        EXPECT_EQ(LooksHostile(*npc), c.hostile) << c.agent << " " << c.faction;
    }
}

TEST(BotSteering, TurnsTheShortWayAndWalksInTheViewsFrame) {
    struct TurnCase {
        ViewAngles current, wanted;
        float maxStep;
        float yaw, pitch;
    };
    const TurnCase turns[] = {
        {{350, 0}, {10, 0}, 90, 20, 0},  // across north, not the long way round
        {{10, 0}, {350, 0}, 90, -20, 0},
        {{0, 0}, {180, 30}, 45, 45, 30},  // each axis limited on its own
        {{0, -10}, {0, 40}, 20, 0, 20},
    };
    for (const TurnCase& t : turns) {
        ViewAngles step = TurnStep(t.current, t.wanted, t.maxStep);
        EXPECT_NEAR(step.yaw, t.yaw, 1e-3) << t.current.yaw << " to " << t.wanted.yaw;
        EXPECT_NEAR(step.pitch, t.pitch, 1e-3);
    }
    EXPECT_NEAR(AnglesOf({-4, 0, -30}).yaw, -172.405f, 1e-2);  // (-4, 0, 30) seen from (0, 0, 60)
    EXPECT_NEAR(AnglesOf({0, 1, 1}).pitch, 45, 1e-3);

    struct MoveCase {
        float viewYaw;
        Vec3 direction;
        float strafe, forward;
    };
    const MoveCase moves[] = {
        {0, {0, 0, 5}, 0, 1},   {0, {3, 0, 0}, 1, 0},    {90, {1, 0, 0}, 0, 1},
        {90, {0, 0, 1}, -1, 0}, {180, {0, 0, 1}, 0, -1}, {0, {0, 2, 0}, 0, 0},
    };
    for (const MoveCase& m : moves) {
        MoveAxes axes = MoveAlong(m.viewYaw, m.direction);
        EXPECT_NEAR(axes.strafe, m.strafe, 1e-4) << m.viewYaw;
        EXPECT_NEAR(axes.forward, m.forward, 1e-4) << m.viewYaw;
    }
}

}  // namespace
}  // namespace fps
