/*
 * Drives the player's walker, instant mover and water zone through whole simulated frames and
 * compares the results with distances worked out by hand. The walker tests feed axes and buttons
 * into the world's input, run frames or seconds, then read the walker's state and the player's
 * position. The mover and water tests use the plain camera scene and check what reaches the camera
 * rig.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "support/camera_scene.h"
#include "platform/kit/player_mover.h"
#include "platform/kit/water_zone.h"
#include "platform/physics/physics_world.h"

namespace fps {
namespace {

using test::CameraScene;

/// The rig's scene with a live walker: a capsule, a lean point with its collider, and a floor
/// whose top is at y = 0.
class WalkingScene : public CameraScene {
public:
    WalkingScene() {
        player->SetLayer(layers::kPlayer);
        capsule = player->AddComponent<CapsuleCollider>();
        capsule->radius = 0.35f;
        GameObject* point = env.Create("LeanPoint", player);
        point->SetLayer(layers::kPlayerLean);
        leanCollider = point->AddComponent<SphereCollider>();
        leanCollider->radius = 0.2f;
        walker->leanPoint = point;
        walker->leanCollider = leanCollider;
        // Enabling comes after the colliders and the lean point are in place, because the walker
        // looks up its body capsule at that moment.
        walker->SetEnabled(true);
        // The box is 1 thick and centred at y = -0.5, which puts its upper face at 0.
        AddWall({0, -0.5f, 0}, {100, 1, 100});
        // The landing test asks whether this clip is playing, so it has to be in the animation's
        // list under this name.
        AnimationClip land;
        land.name = "CameraLand";
        land.length = 0.3f;
        animation->clips.push_back(land);
    }
    void Axis(const char* name, float value) { env.world().input().SetAxis(name, value); }
    void Button(const char* name, bool down) { env.world().input().QueueButton(name, down); }

    CapsuleCollider* capsule = nullptr;
    SphereCollider* leanCollider = nullptr;
};

TEST(WalkerTest, WalksAndSprintsOnTheFloor) {
    WalkingScene scene;
    // A few frames let the walker settle on the floor before its speed is measured.
    scene.Frames(10);
    EXPECT_TRUE(scene.walker->isGrounded);
    EXPECT_NEAR(scene.player->transform().position().y, 0, 1e-3);
    scene.Axis("Vertical", 1);
    scene.Seconds(1);
    EXPECT_TRUE(scene.walker->isMoving);
    EXPECT_NEAR(scene.player->transform().position().z, 4, 0.1f);  // walking, 4 m/s
    // The Vertical axis is still held at 1, so the second stretch adds 7 m to the 4 m already
    // walked.
    scene.Button("Sprint", true);
    scene.Seconds(1);
    EXPECT_TRUE(scene.walker->isSprinting);
    EXPECT_NEAR(scene.player->transform().position().z, 11, 0.15f);  // then 7 m/s
    // Neither stretch alone exceeds 10, so the step distance must have added up over both, about
    // 11 m.
    EXPECT_GT(scene.walker->stepDistance, 10);
}

TEST(WalkerTest, FallsWithItsFallingDistanceAndLands) {
    WalkingScene scene;
    scene.player->transform().SetPosition({0, 3, 0});
    scene.Frames(1);
    float highest = 0;
    // The time limit ends the loop if the walker does not land, so the test fails on the checks
    // below instead of hanging.
    while (!scene.walker->isGrounded && scene.Now() < 3) {
        // The falling distance is back at 0 after the landing, so its peak has to be gathered
        // frame by frame during the fall.
        highest = std::max(highest, scene.walker->fallingDistance);
        // A landing state that has outlasted its land time must not be seen while the walker is
        // still in the air.
        EXPECT_FALSE(scene.rig->landState && scene.rig->landElapsedTime > scene.rig->landTime);
        scene.Frames(1);
    }
    EXPECT_NEAR(highest, 3, 0.35f);
    EXPECT_EQ(scene.walker->fallingDistance, 0);
    EXPECT_TRUE(scene.animation->IsPlaying("CameraLand"));
}

TEST(WalkerTest, AJumpLastsUntilTheLanding) {
    WalkingScene scene;
    scene.Frames(10);
    scene.Button("Jump", true);
    // The frame between press and release gives the walker a chance to see the button down.
    scene.Frames(1);
    scene.Button("Jump", false);
    EXPECT_TRUE(scene.walker->isJumping);
    scene.Seconds(0.3);
    EXPECT_GT(scene.player->transform().position().y, 0.3f);
    EXPECT_TRUE(scene.walker->isJumping);
    // That makes 0.8 s since the jump began, enough to come down again.
    scene.Seconds(0.5);
    EXPECT_FALSE(scene.walker->isJumping);
    EXPECT_TRUE(scene.walker->isGrounded);
}

TEST(WalkerTest, LeaningStopsWhereTheHeadMeetsAWall) {
    WalkingScene scene;
    scene.Frames(1);
    scene.Button("Lean Right", true);
    scene.Seconds(1);
    // With nothing in the way, a second is enough to reach the full lean and the full roll.
    EXPECT_FLOAT_EQ(scene.walker->leanPos, scene.walker->leanDistance);
    EXPECT_FLOAT_EQ(scene.walker->leanAmt, scene.walker->leanRollAmount);
    // a wall whose face is 0.5 m right of the head leaves 0.3 m for the head's sphere
    scene.AddWall({1, 1.5f, 0}, {1, 3, 3});
    // The button is still held, and a single frame must pull the lean back from the new wall.
    scene.Frames(1);
    EXPECT_NEAR(scene.walker->leanPos, 0.3f, 0.01f);
    // Roll follows the offset in proportion: 0.3 of 0.6 m is half, so half of 5, or 2.5.
    EXPECT_NEAR(scene.walker->leanAmt, 0.3f / 0.6f * 5, 0.1f);
    // the lean collider leans with the head, and never pushes against the player's capsule
    EXPECT_TRUE(
        scene.env.world().physics().IsIgnoringCollision(*scene.capsule, *scene.leanCollider));
}

TEST(WalkerTest, OffersWhatEnemiesReadOfThePlayer) {
    WalkingScene scene;
    // the body capsule is found when the walker is enabled, before its first frame
    EXPECT_EQ(scene.walker->bodyCapsule.Get(), scene.capsule);
    EXPECT_EQ(scene.walker->dropTime, -16);
    const TypeInfo* type = scene.walker->type();
    // The fields are looked up by name in the type's description, so renaming or dropping one
    // there fails here, with the field's name in the message.
    for (const char* field : {"bodyCapsule", "leanPoint", "leanCollider", "leanAmt", "dropTime",
                              "isSprinting", "isCrouching", "isProne"}) {
        EXPECT_NE(type->FindField(field), nullptr) << field;
    }
}

TEST(WalkerTest, CrouchingLowersTheEyesAndACeilingKeepsThePlayerDown) {
    WalkingScene scene;
    scene.Frames(1);
    // Crouch works as a toggle: one short press keeps the player down after the button is
    // released.
    scene.Button("Crouch", true);
    scene.Frames(1);
    scene.Button("Crouch", false);
    scene.Seconds(1);
    EXPECT_TRUE(scene.walker->isCrouching);
    EXPECT_FLOAT_EQ(scene.walker->eyeHeight, scene.walker->crouchEyeHeight);
    EXPECT_FLOAT_EQ(scene.capsule->height, scene.walker->crouchHeight);
    // The ceiling's underside is at 1.75 - 0.1 = 1.65, too low to stand under, so the second press
    // must leave the player crouched.
    scene.AddWall({0, 1.75f, 0}, {4, 0.2f, 4});
    scene.Button("Crouch", true);
    scene.Frames(1);
    EXPECT_TRUE(scene.walker->isCrouching);
}

TEST(PlayerMoverTest, AnInstantMoveTakesTheCameraAlong) {
    CameraScene scene;
    auto* mover = scene.player->AddComponent<PlayerMover>();
    scene.Seconds(1);
    mover->MovePlayer({20, 0, -5});
    // No frame has run since the move, so these values were written by MovePlayer itself.
    EXPECT_EQ(scene.player->transform().position(), Vec3(20, 0, -5));
    EXPECT_EQ(scene.rig->movingTime, scene.Now());
    EXPECT_EQ(scene.rig->targetPos, Vec3(20, 0, -5));
    EXPECT_EQ(scene.rig->tempLerpPos, Vec3(20, 0, -5));
    EXPECT_EQ(scene.rig->camPos, Vec3(20, 0, -5));
    // The camera is at the new place after one frame, without gliding over from the old one.
    scene.Frames(1);
    EXPECT_NEAR(scene.camera->transform().position().x, 20, 1e-3);
}

TEST(WaterZoneTest, TheCameraUnderWaterSetsTheRigsFlagUntilItComesOut) {
    CameraScene scene;
    GameObject* pool = scene.env.Create("Pool");
    pool->SetLayer(layers::kWater);
    pool->transform().SetPosition({0, 0, 10});
    auto* volume = pool->AddComponent<BoxCollider>();
    // Centred on the pool, the volume reaches from y = -2 to 2 and from z = 8 to 12. The player
    // starts outside it at z = 0 and leaves it again at z = 20.
    volume->size = {4, 4, 4};
    volume->isTrigger = true;
    auto* water = pool->AddComponent<WaterZone>();
    scene.Seconds(1);
    EXPECT_FALSE(scene.rig->viewUnderwater);
    scene.player->transform().SetPosition({0, -1, 10});
    scene.Seconds(1);
    EXPECT_TRUE(water->isUnderwater);
    EXPECT_TRUE(scene.rig->viewUnderwater);
    scene.player->transform().SetPosition({0, 0, 20});
    scene.Seconds(1);
    EXPECT_FALSE(scene.rig->viewUnderwater);
}

}  // namespace
}  // namespace fps
