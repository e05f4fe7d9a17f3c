#include <gtest/gtest.h>

#include "platform/kit/ammo_pickup.h"
#include "platform/kit/npc_health.h"
#include "platform/kit/player_vitals.h"
#include "platform/kit/player_weapon_set.h"
#include "platform/kit/weapon.h"
#include "support/level_fixture.h"

namespace fps {
namespace {

using test::GameplayWorld;

// Three weapons under one set: a melee weapon, a pistol (4 rounds, 6 in reserve, a shot every
// 0.5 s, a reload of 1 s) and a rifle the player does not own.
constexpr const char* kArmedPlayer = R"({"objects": [
    {"name": "Player", "components": [{"type": "PlayerVitals", "hitPoints": 50}], "children": [
        {"name": "Weapons", "components": [{"type": "PlayerWeaponSet",
            "weaponOrder": ["Player/Weapons/Knife:Weapon", "Player/Weapons/Pistol:Weapon",
                            "Player/Weapons/Rifle:Weapon"], "firstWeapon": 1}],
         "children": [
            {"name": "Knife", "components": [{"type": "Weapon", "isOwned": true, "isMelee": true,
                "bulletsPerClip": 0, "bulletsLeft": 0, "ammo": 0, "fireRate": 0.5}]},
            {"name": "Pistol", "components": [{"type": "Weapon", "isOwned": true,
                "bulletsPerClip": 4, "bulletsLeft": 4, "ammo": 6, "fireRate": 0.5,
                "reloadTime": 1}]},
            {"name": "Rifle", "components": [{"type": "Weapon", "isOwned": false}]}]}]}
]})";

class PlayerKit : public ::testing::Test {
protected:
    void SetUp() override {
        game.AddScene("Armed", kArmedPlayer);
        game.Load("Armed");
        game.Step();
    }
    GameplayWorld game;
    PlayerWeaponSet& set() { return game.Get<PlayerWeaponSet>("Player/Weapons"); }
    Weapon& pistol() { return game.Get<Weapon>("Player/Weapons/Pistol"); }
};

TEST_F(PlayerKit, AGunFiresOncePerIntervalAndReloadsFromItsReserve) {
    ASSERT_EQ(set().CurrentWeapon(), &pistol());
    EXPECT_TRUE(pistol().Fire());
    EXPECT_FALSE(pistol().Fire());  // within its interval
    game.Step(2);                   // 0.5 s
    EXPECT_TRUE(pistol().Fire());
    EXPECT_EQ(pistol().bulletsLeft, 2);
    // enemies hear a shot by the game time it started; shots that did not go off leave it
    const double shotAt = game.world().time().time;
    EXPECT_EQ(pistol().shootStartTime, shotAt);
    EXPECT_FALSE(pistol().Fire());
    EXPECT_EQ(pistol().shootStartTime, shotAt);

    pistol().bulletsLeft = 0;
    game.Step(2);
    EXPECT_FALSE(pistol().Fire());  // an empty magazine starts the reload instead
    EXPECT_EQ(pistol().shootStartTime, shotAt);
    EXPECT_TRUE(pistol().isReloading);
    game.world().time().timeScale = 0;
    game.Step(8);  // a frozen game does not reload
    EXPECT_EQ(pistol().bulletsLeft, 0);
    game.world().time().timeScale = 1;
    game.Step(4);
    EXPECT_FALSE(pistol().isReloading);
    EXPECT_EQ(pistol().bulletsLeft, 4);
    EXPECT_EQ(pistol().ammo, 2);
    pistol().bulletsLeft = 1;
    pistol().Reload();
    game.Step(4);
    EXPECT_EQ(pistol().bulletsLeft, 3);  // only what the reserve held
    EXPECT_EQ(pistol().ammo, 0);
}

TEST_F(PlayerKit, SwitchingSkipsWeaponsThePlayerDoesNotOwn) {
    EXPECT_FALSE(set().SelectWeapon(2));
    EXPECT_FALSE(set().SelectWeapon(7));
    EXPECT_EQ(set().currentWeapon, 1);
    set().NextWeapon();  // past the rifle, round to the knife
    EXPECT_EQ(set().currentWeapon, 0);
    EXPECT_TRUE(game.Object("Player/Weapons/Knife").activeSelf());
    EXPECT_FALSE(game.Object("Player/Weapons/Pistol").activeSelf());
    EXPECT_FALSE(pistol().Fire());  // put away
    set().PreviousWeapon();
    EXPECT_EQ(set().currentWeapon, 1);
}

TEST(PlayerKitStart, AStartingWeaponNotOwnedGivesWayToTheFirstOwnedOne) {
    GameplayWorld game;
    game.AddScene("Armed", kArmedPlayer);
    game.Load("Armed");
    game.Get<PlayerWeaponSet>("Player/Weapons").firstWeapon = 2;
    game.Step();
    EXPECT_EQ(game.Get<PlayerWeaponSet>("Player/Weapons").currentWeapon, 0);
}

TEST_F(PlayerKit, HitPointsStayBetweenZeroAndFull) {
    auto& vitals = game.Get<PlayerVitals>("Player");
    vitals.HealPlayer(80);
    EXPECT_FLOAT_EQ(vitals.hitPoints, 100);
    vitals.ApplyDamage(-5);
    EXPECT_FLOAT_EQ(vitals.hitPoints, 100);
    vitals.ApplyDamage(130);
    EXPECT_FLOAT_EQ(vitals.hitPoints, 0);
    EXPECT_TRUE(vitals.IsDead());
    EXPECT_EQ(vitals.weaponObj.Get(), &game.Object("Player/Weapons"));
}

// A pistol and a knife facing down +z, an NPC five metres ahead, another behind, and a wall that
// can be moved between the pistol and the NPC ahead.
constexpr const char* kRange = R"({"objects": [
    {"name": "Weapons", "components": [{"type": "PlayerWeaponSet",
        "weaponOrder": ["Weapons/Pistol:Weapon", "Weapons/Knife:Weapon"], "firstWeapon": 0}],
     "children": [
        {"name": "Pistol", "components": [{"type": "Weapon", "isOwned": true, "damage": 30}]},
        {"name": "Knife", "components": [{"type": "Weapon", "isOwned": true, "isMelee": true,
            "range": 2, "damage": 50}]}]},
    {"name": "Ahead", "layer": 13, "position": [0, -0.9, 5], "components": [
        {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "NPCHealth", "hitPoints": 100}]},
    {"name": "Behind", "layer": 13, "position": [0, -0.9, -5], "components": [
        {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
        {"type": "NPCHealth", "hitPoints": 100}]},
    {"name": "Wall", "active": false, "position": [0, 0, 2.5], "components": [
        {"type": "BoxCollider", "size": [4, 4, 0.2]}]}
]})";

TEST(WeaponHits, AShotDamagesTheFirstNpcAheadAndAWallOrTheReachStopsIt) {
    GameplayWorld game;
    game.AddScene("Range", kRange);
    game.Load("Range");
    game.Step();
    Weapon& pistol = game.Get<Weapon>("Weapons/Pistol");
    NPCHealth& ahead = game.Get<NPCHealth>("Ahead");
    ASSERT_TRUE(pistol.Fire());
    EXPECT_EQ(ahead.hitPoints, 70);
    EXPECT_EQ(pistol.lastHit().Get(), &game.Object("Ahead"));
    EXPECT_EQ(game.Get<NPCHealth>("Behind").hitPoints, 100);

    game.Object("Wall").SetActive(true);
    game.Step();
    ASSERT_TRUE(pistol.Fire());
    EXPECT_EQ(ahead.hitPoints, 70);
    EXPECT_EQ(pistol.lastHit().Get(), &game.Object("Wall"));

    game.Object("Wall").SetActive(false);
    game.Get<PlayerWeaponSet>("Weapons").SelectWeapon(1);
    game.Step();
    ASSERT_TRUE(game.Get<Weapon>("Weapons/Knife").Fire());
    EXPECT_EQ(ahead.hitPoints, 70) << "five metres is beyond arm's length";
    EXPECT_TRUE(game.Get<Weapon>("Weapons/Knife").lastHit().IsNone());
}

TEST_F(PlayerKit, AnAmmunitionBoxFillsTheOwnedGunsOnceAndOnlyWhenOneTakesSome) {
    GameObject* box = game.world().CreateObject("Box");
    box->transform().SetPosition({0, 0, 10});
    AmmoPickup* supply = box->AddComponent<AmmoPickup>();
    supply->magazines = 2;
    game.Step();
    Weapon& rifle = game.Get<Weapon>("Player/Weapons/Rifle");
    const int rifleAmmo = rifle.ammo;

    // with its guns full the player walks past and leaves it lying there
    pistol().ammo = pistol().maxAmmo;
    game.Object("Player").transform().SetPosition({0, 0, 9});
    game.Step();
    EXPECT_TRUE(box->activeSelf());
    EXPECT_FALSE(supply->isUsed);

    pistol().ammo = 1;
    game.Step();
    EXPECT_EQ(pistol().ammo, 1 + 2 * 4);  // two magazines of four
    EXPECT_EQ(rifle.ammo, rifleAmmo);     // a gun not owned takes nothing
    EXPECT_TRUE(supply->isUsed);
    EXPECT_FALSE(box->activeSelf());
    EXPECT_FALSE(supply->PickUp());  // once
}

}  // namespace
}  // namespace fps
