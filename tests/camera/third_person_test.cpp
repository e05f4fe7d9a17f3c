/*
 * Plays the toggle button, the mouse wheel and the look angles into a CameraScene and checks how
 * the rig enters, orbits in and leaves third person. thirdPersonActive tells which view is chosen,
 * while tpState tells whether the rig has entered it and lags a frame behind on the way out. On
 * the way back tpSwitching is set while smoothedDistance shrinks. In the orbit smoothedDistance
 * follows zoomDistance, and targetDistance is a separate correction for walls, so an obstacle does
 * not change the chosen zoom.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/camera_scene.h"
#include "platform/kit/mouse_look.h"

namespace fps {
namespace {

using test::CameraScene;

TEST(ToggleTest, APressInFirstPersonSwitchesAtOnceAndItsReleaseDoesNotSwitchBack) {
    CameraScene scene;
    scene.Frames(10);
    scene.Press();
    scene.Frames(1);
    EXPECT_TRUE(scene.rig->thirdPersonActive);
    EXPECT_TRUE(scene.rig->tpState);  // entered on the press frame
    scene.Frames(5);
    // The release comes 0.1 s after the press, too short for a hold, so it looks like the end of a
    // tap, which in third person would switch back. The press that entered must not count a second
    // time; the 30 frames after it give a wrong switch time to show.
    scene.Release();
    scene.Frames(30);
    EXPECT_TRUE(scene.rig->thirdPersonActive);
    EXPECT_FALSE(scene.rig->tpSwitching);
    EXPECT_FALSE(scene.rig->rotating);
}

TEST(ToggleTest, HoldingFreesTheOrbitAfterAFifthOfASecondUntilRelease) {
    CameraScene scene;
    scene.Frames(10);
    scene.Press();
    scene.Frames(1);
    const float pressed = scene.Now();
    // The orbit must stay locked on each frame up to 0.2 s after the press. The loop ends on the
    // first frame beyond that, where it must already be free.
    while (scene.Now() <= pressed + 0.2f) {
        EXPECT_FALSE(scene.rig->rotating) << scene.Now() - pressed;
        scene.Frames(1);
    }
    EXPECT_TRUE(scene.rig->rotating);
    EXPECT_TRUE(scene.look->isIdleRotate);  // the camera orbits alone
    // Letting go after a hold only ends the free orbit; unlike a tap it does not leave third
    // person.
    scene.Release();
    scene.Frames(1);
    EXPECT_FALSE(scene.rig->rotating);
    EXPECT_TRUE(scene.rig->thirdPersonActive);
}

TEST(ToggleTest, WithThirdPersonNotAllowedTheToggleDoesNothing) {
    CameraScene scene;
    scene.rig->allowThirdPerson = false;
    scene.Frames(10);
    // Tries both uses of the button: a tap, then a hold well past the 0.2 s that would free the
    // orbit.
    scene.Tap();
    scene.Press();
    scene.Seconds(0.5);
    EXPECT_FALSE(scene.rig->thirdPersonActive);
    EXPECT_FALSE(scene.rig->rotating);
}

TEST(ToggleTest, ATapInThirdPersonEasesBackAndEndsBelowTheSwitchDistance) {
    CameraScene scene;
    scene.SettleInThirdPerson();
    scene.Tap();
    EXPECT_TRUE(scene.rig->tpSwitching);
    int frames = 0;
    // The limit of 300 frames makes a switch that never ends fail at the ASSERT below instead of
    // hanging the test.
    while (scene.rig->thirdPersonActive && frames < 300) {
        // a press while easing back changes nothing
        if (frames == 5) scene.Tap();
        // The distance does not ease all the way in: it is at least 0.85 while third person is
        // active, then goes to 0 in the step that ends it.
        EXPECT_GE(scene.rig->smoothedDistance, 0.85f) << frames;
        scene.Frames(1);
        ++frames;
    }
    ASSERT_FALSE(scene.rig->thirdPersonActive);
    EXPECT_EQ(scene.rig->smoothedDistance, 0);
    EXPECT_EQ(scene.rig->zoomDistance, 0);
    EXPECT_TRUE(scene.rig->tpState);  // left on the next frame, which restores first person
    scene.Frames(1);
    EXPECT_FALSE(scene.rig->tpState);
    EXPECT_TRUE(scene.look->enabled());
    EXPECT_FALSE(scene.look->isThirdPerson);
    EXPECT_TRUE(scene.sway->enabled());
    EXPECT_TRUE(scene.arms->enabled());
    // ShadowsOnly hides the body and its weapon from the first-person view but keeps their
    // shadows.
    EXPECT_EQ(scene.fullBody->shadowCastingMode, ShadowCastingMode::ShadowsOnly);
    EXPECT_EQ(scene.bodyWeapon->shadowCastingMode, ShadowCastingMode::ShadowsOnly);
}

TEST(ToggleTest, APressRightAfterTheSwitchBackCarriesOnInThirdPersonAtTheNearestZoom) {
    CameraScene scene;
    scene.SettleInThirdPerson();
    scene.Tap();
    while (scene.rig->thirdPersonActive)
        scene.Frames(1);
    // The press falls in the one frame where thirdPersonActive is already false but tpState is
    // still true. The zoom has just been set to 0, so it resumes from minZoom and not from the 5
    // of a normal entry.
    scene.Press();
    scene.Frames(1);
    EXPECT_TRUE(scene.rig->thirdPersonActive);
    EXPECT_TRUE(scene.rig->tpState);
    EXPECT_FLOAT_EQ(scene.rig->zoomDistance, scene.rig->minZoom);
}

TEST(EnterTest, TheDistanceStartsAtTheSwitchDistanceLessOneSprintingOrAFifthWalking) {
    for (bool sprinting : {true, false}) {
        SCOPED_TRACE(sprinting ? "sprinting" : "walking");
        CameraScene scene;
        scene.walker->isSprinting = sprinting;
        scene.Frames(10);
        scene.Press();
        scene.Frames(1);
        // Both starts derive from 0.65: 0.65 - 1 = -0.35 sprinting and 0.65 - 0.2 = 0.45 walking.
        const float start = sprinting ? -0.35f : 0.45f;
        const float sdt = scene.env.world().time().smoothDeltaTime;
        // The press frame already eases once. With a smoothDeltaTime of 1/60 the share is 0.15, so
        // walking goes from 0.45 to 0.45 + 0.15 * 4.55, about 1.13.
        EXPECT_FLOAT_EQ(scene.rig->smoothedDistance, math::Lerp(start, 5, sdt * 9));
        EXPECT_FLOAT_EQ(scene.rig->zoomDistance, 5);
        EXPECT_FALSE(scene.sway->enabled());
    }
}

TEST(OrbitTest, AWallHitTwoMetresOutBringsTheCameraInToOneAndAHalf) {
    CameraScene scene;
    // the view looks down +z, so the camera sits behind the player, down -z; the probe's
    // sphere (radius 0.3) stops with its centre 2 m out against a face at 2.3 m
    BoxCollider* wall = scene.AddWall({0, 0, -2.8f}, {10, 10, 1});
    scene.SettleInThirdPerson();
    ASSERT_FLOAT_EQ(scene.rig->smoothedDistance, 5);
    // The correction is the free distance less the wanted one, less half a metre of clearance: 2 -
    // 5 - 0.5 = -3.5. Added to the 5 of smoothedDistance it leaves 1.5.
    EXPECT_NEAR(scene.rig->targetDistance, 2 - 5 - 0.5f, 1e-3);
    const Vec3 base = scene.rig->camPos;
    EXPECT_NEAR(glm::length(scene.camera->transform().position() - base), 1.5f, 1e-3);
    EXPECT_NEAR(scene.camera->transform().position().z, -1.5f, 1e-3);

    // With the wall gone the correction returns to 0, and the camera is back at 5 without any
    // zooming.
    wall->SetEnabled(false);
    scene.Seconds(2);
    EXPECT_EQ(scene.rig->targetDistance, 0);
    EXPECT_NEAR(glm::length(scene.camera->transform().position() - base), 5, 1e-3);
}

TEST(OrbitTest, TheWheelZoomsFiveMetresAUnitEachFrameWithinTheLimits) {
    struct Case {
        float axis;
        int frames;
        float zoom;
    };
    // A positive axis zooms in from 5: 0.1 * 5 takes off half a metre, and a second frame with the
    // axis still set takes off another. An axis of 10 would move 50 m, so those rows end at the
    // limits, 10 and 1.45.
    const Case cases[] = {
        {0.1f, 1, 4.5f}, {0.1f, 2, 4}, {-0.2f, 1, 6}, {-10, 1, 10}, {10, 1, 1.45f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.axis);
        CameraScene scene;
        scene.SettleInThirdPerson();
        scene.env.world().input().SetAxis("Mouse Scroll Wheel", c.axis);
        scene.Frames(c.frames);
        EXPECT_FLOAT_EQ(scene.rig->zoomDistance, c.zoom);
    }
}

TEST(OrbitTest, ActingLocksTheLookPivotToTheCameraAndIdlingFreesIt) {
    CameraScene scene;
    scene.SettleInThirdPerson();
    EXPECT_FALSE(scene.rig->angleState);
    EXPECT_TRUE(scene.rig->idleRotating);
    // Aiming stands for acting here; both the lock and its release take a single frame.
    scene.vitals->isAiming = true;
    scene.Frames(1);
    EXPECT_TRUE(scene.rig->angleState);
    EXPECT_FALSE(scene.look->isIdleRotate);
    EXPECT_EQ(scene.body->camModeSwitchedTime, scene.Now());
    // the camera rides on the pivot, which turns with the orbit
    EXPECT_EQ(scene.camera->transform().localPosition(), Vec3(0.0f));
    EXPECT_EQ(scene.pivot->transform().rotation(), scene.rig->camRotation);
    scene.vitals->isAiming = false;
    scene.Frames(1);
    EXPECT_FALSE(scene.rig->angleState);
    EXPECT_TRUE(scene.look->isIdleRotate);
}

TEST(OrbitTest, TheOrbitFollowsTheLookAnglesWithinTheVerticalLimits) {
    CameraScene scene;
    scene.SettleInThirdPerson();
    scene.look->horizontalAngle = 400;
    scene.look->verticalAngle = 100;
    scene.Frames(1);
    // The look angles wrap and clamp as in ClampAngle: 400 becomes 40, and 100 is held at 85.
    EXPECT_FLOAT_EQ(scene.rig->horizontal, 40);
    EXPECT_FLOAT_EQ(scene.rig->vertical, 85);
    scene.Seconds(3);
    // The vertical angle enters the rotation with its sign turned, hence -85. Comparing whole
    // rotations avoids reading Euler angles so close to straight up or down, where they are
    // unstable.
    EXPECT_LT(math::Angle(scene.camera->transform().rotation(), math::FromEuler({-85, 40, 0})),
              0.5f);
}

}  // namespace
}  // namespace fps
