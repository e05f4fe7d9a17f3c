/*
 * Puts a pack ten units along z from a player, then moves the player by hand and steps the world,
 * since nearness is noticed only when a step runs. The pack heals a hurt player once and switches
 * itself off.
 */
#include "gameplay/health_pickup.h"

#include <gtest/gtest.h>

#include "support/level_fixture.h"
#include "platform/kit/player_vitals.h"

namespace fps {
namespace {

using test::GameplayWorld;

TEST(HealthPickup, RestoresTheHurtPlayerOnceWhenWalkedInto) {
    GameplayWorld game;
    game.AddScene("Level", R"({"objects": [
        {"name": "Pack", "position": [0, 0, 10], "components": [{"type": "HealthPickup"}]},
        {"name": "Player", "components": [{"type": "PlayerVitals"}]}
    ]})");
    game.Load("Level");
    game.Step();
    auto& vitals = game.Get<PlayerVitals>("Player");
    Transform& walker = game.Object("Player").transform();

    // at full health the player walks past it and leaves it lying there
    walker.SetPosition({0, 0, 9});
    game.Step();
    EXPECT_TRUE(game.Object("Pack").activeSelf());

    vitals.ApplyDamage(70);
    // Five units away is out of reach, so the player keeps 100 - 70 = 30.
    walker.SetPosition({0, 0, 5});
    game.Step();
    EXPECT_FLOAT_EQ(vitals.hitPoints, 30);
    walker.SetPosition({1, 0, 9});
    game.Step();
    EXPECT_FLOAT_EQ(vitals.hitPoints, 100);
    EXPECT_FALSE(game.Object("Pack").activeSelf());

    // A used pack gives nothing even when called directly, so 100 - 50 stays 50.
    vitals.ApplyDamage(50);
    game.Get<HealthPickup>("Pack").PickUp();
    EXPECT_FLOAT_EQ(vitals.hitPoints, 50);
}

}  // namespace
}  // namespace fps
