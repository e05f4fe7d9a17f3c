#include <gtest/gtest.h>

#include <cmath>

#include "ai/ai.h"
#include "ai/npc_gun.h"
#include "gameplay/enemy_manager.h"
#include "gameplay/health_pickup.h"
#include "platform/input/touch_input.h"
#include "platform/kit/camera_rig.h"
#include "platform/kit/mouse_look.h"
#include "platform/kit/move_trigger.h"
#include "platform/kit/player_vitals.h"
#include "platform/kit/player_walker.h"
#include "platform/kit/player_weapon_set.h"
#include "platform/kit/use_action.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/text.h"
#include "support/bot_level.h"

namespace fps {
namespace {

int EnemiesLeft(World& world) {
    return world.FindObjectOfType<EnemyManager>()->totalEnemy;
}

/// Runs until the level's enemies are all dead or `seconds` of game time pass.
bool RunUntilCleared(Game& game, double seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
        game.RunFrame();
        if (EnemiesLeft(game.world()) <= 0) return true;
    }
    return false;
}

TEST(AutoPlayer, WinsLevelOneWithThePistolWithinThreeMinutes) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        RoundSetup setup;
        setup.level = 1;
        setup.weapon = 0;
        setup.seed = seed;
        setup.maxSeconds = 180;
        RoundResult result = PlayRound(setup);
        EXPECT_EQ(result.outcome, RoundOutcome::Won) << "seed " << seed << " " << result.error;
        EXPECT_LE(result.seconds, 180) << "seed " << seed;
        EXPECT_EQ(result.kills, 2) << "seed " << seed;
        EXPECT_GE(result.shots, 8) << "seed " << seed;    // four pistol hits to a body
        EXPECT_GT(result.seconds, 3) << "seed " << seed;  // a fight, not a shooting gallery
    }
}

TEST(AutoPlayer, LevelOnesEnemiesFireBackWithinTenSeconds) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        auto game = test::StartLevel(1, seed);
        World& world = game->world();
        std::vector<NPCGun*> found;
        world.FindObjectsOfType(found);
        ASSERT_EQ(found.size(), 2u);
        // the bot may kill one before the other fires: its gun goes with it
        const std::vector<Ref<NPCGun>> guns(found.begin(), found.end());
        bool fired = false;
        for (int frame = 0; frame < 10 * 60 && !fired; ++frame) {
            game->RunFrame();
            for (const Ref<NPCGun>& gun : guns)
                fired = fired || (gun && gun->shotsFired > 0);
        }
        EXPECT_TRUE(fired) << "seed " << seed;
    }
}

TEST(AutoPlayer, PlaysOnUntilTheEndPanelShowsSoTheNextLevelOpens) {
    test::RangeLayout layout;
    layout.level = 3;
    auto game = test::StartRange(layout);
    RoundResult result = PlayAttachedRound(game->world(), [&game] { game->RunFrame(); }, 180, {});
    ASSERT_TRUE(result.won());
    EXPECT_EQ(result.level, 3);
    EXPECT_TRUE(game->world().FindByPath("Canvas/LevelCompletPanel")->activeInHierarchy());
    EXPECT_EQ(game->prefs().GetInt("ML4"), 1);  // the key of level 4
}

TEST(AutoPlayer, FallsBackOnTheKnifeWhenThePistolIsDry) {
    auto game = test::StartRange();
    World& world = game->world();
    Weapon* pistol = world.FindByPath("Player/Weapons/Pistol")->GetComponent<Weapon>();
    pistol->bulletsLeft = 0;
    pistol->ammo = 0;
    ASSERT_TRUE(RunUntilCleared(*game, 90));
    const Weapon* held = world.FindObjectOfType<PlayerWeaponSet>()->CurrentWeapon();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->gameObject().name(), "Knife");  // the harder of the two melee weapons
}

TEST(AutoPlayer, FetchesAHealthPackItSawWhenHurt) {
    // the level's pack, laid 15 m ahead and 6 m aside, in view; a body 100 m off, out of reach,
    // keeps the level going (the bot does not heal once it has won)
    test::RangeLayout layout;
    layout.enemies = {{0, 0, -40}};
    auto game = test::StartRange(layout);
    World& world = game->world();
    GameObject* packObject = world.FindByPath("Health");
    packObject->transform().SetPosition({6, 0, 45});
    packObject->SetActive(true);
    PlayerVitals* vitals = world.FindObjectOfType<PlayerVitals>();
    vitals->hitPoints = 50;
    AutoPlayer* bot = world.FindObjectOfType<AutoPlayer>();
    bool healed = false;
    for (int frame = 0; frame < 30 * 60 && !healed; ++frame) {
        game->RunFrame();
        healed = packObject->GetComponent<HealthPickup>()->isUsed;
    }
    ASSERT_TRUE(healed);
    EXPECT_EQ(vitals->hitPoints, 100);
    // healed, it goes on with the level rather than standing where the pack lay
    test::RunSeconds(*game, 1);
    EXPECT_NE(bot->mode, BotMode::Heal);
    EXPECT_TRUE(RunUntilCleared(*game, 60));
}

TEST(AutoPlayer, ReloadsADryMagazineOnItsWayToCover) {
    // hurt under fire with a wall to hide behind, its magazine dry; its legs held still, as a
    // crowd or a doorway holds them in a level, so that it never gets right up to its spot
    auto game = test::StartRange();
    World& world = game->world();
    test::AddWall(world, {2.75f, 3, 57}, {4.5f, 6, 0.4f});
    PlayerWalker* walker = world.FindObjectOfType<PlayerWalker>();
    walker->walkSpeed = walker->sprintSpeed = walker->crouchSpeed = 0;
    Weapon* pistol = world.FindByPath("Player/Weapons/Pistol")->GetComponent<Weapon>();
    pistol->bulletsLeft = 0;
    pistol->ammo = 24;
    PlayerVitals* vitals = world.FindObjectOfType<PlayerVitals>();
    vitals->hitPoints = 30;
    world.FindByPath("Canvas/GamePlayPanel/HealthText")->GetComponent<Text>()->text = "30";
    game->RunFrame();
    vitals->ApplyDamage(1);  // before it has fired a shot (which would reload by itself)
    test::RunSeconds(*game, 2.5);
    EXPECT_EQ(world.FindObjectOfType<AutoPlayer>()->mode, BotMode::Cover);
    EXPECT_GT(pistol->bulletsLeft, 0);
    EXPECT_LT(pistol->ammo, 24);
}

TEST(AutoPlayer, AimsWhereAnEnemyWasLastSeenNotWhereItWent) {
    auto game = test::StartRange();
    World& world = game->world();
    const char* const bodies[] = {"Range/Target1", "Range/Target2"};
    for (const char* name : bodies)  // they outlive the test's shots
        world.FindByPath(name)->GetComponent<NPCHealth>()->hitPoints = 10000;
    test::RunSeconds(*game, 1);  // in the fight, the sights on Target2 (-4, 0, 30)
    AutoPlayer* bot = world.FindObjectOfType<AutoPlayer>();
    ASSERT_EQ(bot->mode, BotMode::Fight);
    // decisions a second apart, so that what follows falls between two of them
    bot->thinkInterval = 1;
    test::RunSeconds(*game, 0.2);
    // both bodies step behind a wall, far to the side
    test::AddWall(world, {-30, 3, 35}, {20, 6, 1});
    for (const char* name : bodies)
        world.FindByPath(name)->transform().SetPosition({-30, 0, 32});
    const Vec3 before = CameraRig::Main(world)->transform().forward();
    test::RunSeconds(*game, 0.3);
    const Vec3 after = CameraRig::Main(world)->transform().forward();
    EXPECT_LT(math::Angle(before, after), 2.0f);  // the eyes did not follow them out of sight
}

TEST(AutoPlayer, TakesCoverWhenHurtUnderFireAndComesOutAgain) {
    struct Case {
        const char* wall;
        float height;   // of a wall just south-east of the spawn, the enemies to the south
        bool crouches;  // the spot 2.5 m east of the spawn hides only a crouching body
    };
    const Case cases[] = {{"a tall wall", 6, false}, {"a wall to the waist", 1.2f, true}};
    for (const Case& c : cases) {
        auto game = test::StartRange();
        World& world = game->world();
        test::AddWall(world, {2.75f, c.height / 2, 57}, {4.5f, c.height, 0.4f});
        PlayerVitals* vitals = world.FindObjectOfType<PlayerVitals>();
        AutoPlayer* bot = world.FindObjectOfType<AutoPlayer>();
        // already hurt when it looks at the HUD first: nothing new to run from
        vitals->hitPoints = 40;
        world.FindByPath("Canvas/GamePlayPanel/HealthText")->GetComponent<Text>()->text = "40";
        test::RunSeconds(*game, 0.5);  // it sees them and starts shooting
        ASSERT_EQ(bot->mode, BotMode::Fight) << c.wall;
        vitals->ApplyDamage(5);  // a hit from the enemies, below the bot's cover line
        test::RunSeconds(*game, 2);

        EXPECT_EQ(bot->mode, BotMode::Cover) << c.wall;
        const Vec3 eye = CameraRig::Main(world)->transform().position();
        EXPECT_EQ(eye.y < 1.2f, c.crouches) << c.wall << ": the view is " << eye.y << " m up";
        const Vec3 enemyEyes[] = {{-8, 1.55f, 30}, {-4, 1.55f, 30}};
        for (Vec3 eyes : enemyEyes)
            EXPECT_TRUE(world.physics().Linecast(eyes, eye, LayerMask::Of(layers::kDefault)))
                << c.wall << ": seen from " << eyes.x;

        // with no further hit it goes back to the fight, on its feet, and wins it
        EXPECT_TRUE(RunUntilCleared(*game, 60)) << c.wall;
        EXPECT_EQ(vitals->hitPoints, 35) << c.wall;
        EXPECT_FALSE(world.FindObjectOfType<PlayerWalker>()->isCrouching) << c.wall;
    }
}

TEST(AutoPlayer, WalksRoundAWallOverTheNavigationMesh) {
    auto game = test::StartRange();
    World& world = game->world();
    GameObject* surface = world.CreateObject("Navigation");
    surface->AddComponent<NavMeshSurface>()->cellSize = 0.25f;
    test::AddWall(world, {0, 3, 45}, {30, 6, 1});  // hides the enemies from the spawn
    world.navigation().Rebake();                   // the mesh was baked at boot, before the wall
    AutoPlayer* bot = world.FindObjectOfType<AutoPlayer>();
    bot->radarRange = 40;  // so it knows where they are without seeing them
    PlayerVitals* vitals = world.FindObjectOfType<PlayerVitals>();
    float widest = 0;
    bool cleared = false;
    for (int frame = 0; frame < 120 * 60 && !cleared; ++frame) {
        game->RunFrame();
        widest = std::max(widest, std::abs(vitals->transform().position().x));
        cleared = EnemiesLeft(world) <= 0;
    }
    EXPECT_TRUE(cleared);
    EXPECT_GT(widest, 15.0f);  // it went round an end of the wall, not through it
}

TEST(AutoPlayer, LooksRoundForEnemiesItCannotKnowOfYet) {
    test::RangeLayout layout;
    layout.yaw = 0;  // its back to the bodies
    auto game = test::StartRange(layout);
    World& world = game->world();
    AutoPlayer* bot = world.FindObjectOfType<AutoPlayer>();
    bot->radarRange = 5;  // the radar shows nothing at 30 m
    game->RunFrame();
    EXPECT_EQ(bot->mode, BotMode::Explore);
    EXPECT_FALSE(bot->target);
    ASSERT_TRUE(RunUntilCleared(*game, 20));
}

TEST(AutoPlayer, FollowsAMovingEnemyWithItsAim) {
    // Target1 runs to and fro across the view at 8 m/s; the bot kills it still, and mostly hits.
    // Five hits kill it, so one round's share turns on a single miss: the share is taken over
    // twenty rounds, each with its own seed, so that it measures the aim and not one seed's luck.
    int hits = 0, shots = 0;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        auto game = test::StartRange({}, true, seed);
        World& world = game->world();
        Ref<GameObject> runner = world.FindByPath("Range/Target1");
        const RoundTally* tally = world.FindObjectOfType<RoundTally>();
        world.FindObjectOfType<AutoPlayer>()->ApplySkill(BotSkill::Expert);  // a steady hand
        float x = -8, speed = 8;
        bool runnerDead = false;
        for (int frame = 0; frame < 60 * 60 && !runnerDead; ++frame) {
            x += speed / 60.0f;
            ASSERT_TRUE(runner);
            if (x > 4 || x < -12) speed = -speed;
            runner->transform().SetPosition({x, 0, 30});
            game->RunFrame();
            runnerDead = !runner;
        }
        EXPECT_TRUE(runnerDead) << "seed " << seed;
        hits += tally->hits;
        shots += tally->shots;
    }
    EXPECT_GE(hits * 4, shots * 3) << hits << " of " << shots;
}

/// The arena (a floor with a wall across z = 10, the player at the middle facing +z) with the
/// bot on the player and friends from the friend template where asked.
std::unique_ptr<Game> StartArenaWithFriends(const std::vector<Vec3>& friends) {
    GameOptions options;
    options.inMemoryPrefs = true;
    auto game = std::make_unique<Game>(options);
    std::string error;
    EXPECT_TRUE(game->Boot("Arena", error)) << error;
    for (std::size_t i = 0; i < friends.size(); ++i) {
        EXPECT_TRUE(game->world().scenes().Instantiate("prefabs/Friend.json",
                                                       "Friend" + std::to_string(i + 1), friends[i],
                                                       {0, 180, 0}, error))
            << error;
    }
    EXPECT_TRUE(AttachAutoPlayer(game->world()));
    return game;
}

TEST(AutoPlayer, TellsEachFriendItSeesToFollowOnceWithTheUseButton) {
    // one friend ahead in view, one behind its back that it finds as it looks and walks round
    auto game = StartArenaWithFriends({{3, 0, 6}, {-2, 0, -8}});
    World& world = game->world();
    auto friendAI = [&](int i) {
        return world.FindByPath("Friend" + std::to_string(i))->GetComponent<AI>();
    };
    ASSERT_TRUE(friendAI(1)->AcceptsCommands());
    AutoPlayer* bot = world.FindObjectOfType<AutoPlayer>();
    bot->radarRange = 0;  // nothing to hunt: it looks round where it stands
    test::RunSeconds(*game, 1.5);
    EXPECT_TRUE(friendAI(1)->orders.followPlayer);
    EXPECT_EQ(world.FindObjectOfType<UseAction>()->lastUsed.Get(), world.FindByPath("Friend1"));
    // told once each: later glances press nothing that would tell them to stay, and no press
    // on the floor or the wall sends anyone off on a move order
    test::RunSeconds(*game, 20);
    for (int i : {1, 2}) {
        EXPECT_TRUE(friendAI(i)->orders.followPlayer) << "friend " << i;
        EXPECT_FALSE(friendAI(i)->orders.orderedMove) << "friend " << i;
    }
    EXPECT_EQ(bot->mode, BotMode::Explore);
}

TEST(AutoPlayer, LetsGoOfTheControlsWhenSwitchedOff) {
    auto game = test::StartRange();
    World& world = game->world();
    test::RunSeconds(*game, 1);
    world.FindObjectOfType<AutoPlayer>()->SetEnabled(false);
    game->RunFrame();
    const Input& input = world.input();
    for (std::string_view button : {touch::kFire, touch::kSprint, touch::kReload})
        EXPECT_FALSE(input.GetButton(button)) << button;
    for (std::string_view axis : {touch::kLookX, touch::kLookY, touch::kMoveX, touch::kMoveY})
        EXPECT_EQ(input.GetAxis(axis), 0.0f) << axis;
}

}  // namespace
}  // namespace fps

namespace fps {
namespace {

TEST(AutoPlayer, WalksLevelTensEscortLinkByLinkBehindTheFriend) {
    auto game = test::StartLevel(10, 5);
    World& world = game->world();
    // the enemies put away (the count stays): the walk itself is what is watched
    for (GameObject* enemy : world.FindByPath("Levels/Level10/Enemies")->children())
        enemy->SetActive(false);
    const GameObject* friendBody = world.FindByPath("Levels/Level10/Friends/Friend1");
    auto link = [&](int i) {
        return world.FindByPath("Levels/Level10/Triggers/Trigger" + std::to_string(i))
            ->GetComponent<MoveTrigger>();
    };
    auto post = [&](int i) {
        return world.FindByPath("Levels/Level10/Triggers/Post" + std::to_string(i))
            ->transform()
            .position();
    };
    for (int i = 1; i <= 3; ++i) {
        bool fired = false;
        for (int frame = 0; frame < 20 * 60 && !fired; ++frame) {
            game->RunFrame();
            fired = link(i)->triggered;
        }
        ASSERT_TRUE(fired) << "link " << i;
        if (i > 1) {
            // it stepped in behind the friend, who stood at the post already
            EXPECT_LT(math::FlatDistance(friendBody->transform().position(), post(i - 1)), 3.5f)
                << "link " << i;
        }
        for (int later = i + 1; later <= 3; ++later)
            EXPECT_FALSE(link(later)->triggered);
    }
    test::RunSeconds(*game, 8);
    EXPECT_LT(math::FlatDistance(friendBody->transform().position(), post(3)), 2.5f);
}

}  // namespace
}  // namespace fps
