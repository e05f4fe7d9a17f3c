/*
 * Drives the camera rig frame by frame through a CameraScene and checks what it leaves in its own
 * fields, in the sights and in the camera's transform. A test sets the walker, the vitals or the
 * world's time, steps frames and then reads the result, so nothing set takes effect before the
 * next step. A level opens with a landing dip, fast levelling and unsmoothed movement, so tests of
 * other behaviour first run that period out. Table tests build a new scene for each row, because
 * the eased values carry over from frame to frame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/camera_scene.h"

namespace fps {
namespace {

using test::CameraScene;

// The wide range of the first two rows shows that the wrap comes before the clamp: 400 gives 40,
// where clamping first would give 360. -400 gives -40 and not 320, since the remainder keeps its
// sign. In the narrow range 370 wraps to 10 and stays, while 100 has nothing to wrap and is cut to
// 85.
TEST(ClampAngleTest, KeepsTheSignOfTheRemainderThenClamps) {
    struct Case {
        float angle, min, max, result;
    };
    const Case cases[] = {
        {400, -360, 360, 40},
        {-400, -360, 360, -40},
        {100, -25, 85, 85},
        {370, -25, 85, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_FLOAT_EQ(CameraControl::ClampAngle(c.angle, c.min, c.max), c.result);
    }
}

TEST(FirstPersonTest, PausedTheCameraStandsStillButTheGunDropIsStillHandedOn) {
    CameraScene scene;
    // A second and a half outlasts both the opening dip (0.35 s) and the fast levelling of the
    // first second, so the pose recorded next is a settled one.
    scene.Frames(90);
    const Vec3 position = scene.camera->transform().position();
    const Quat rotation = scene.camera->transform().rotation();
    // Each change after this line would show in the camera or the rig if time ran: a moved player,
    // a kick roll and a dip under way.
    scene.env.world().time().timeScale = 0;
    scene.player->transform().SetPosition({3, 0, 3});
    scene.rig->CameraRollAmt = 1;
    scene.rig->landStartTime = scene.Now() - 0.1f;  // in the middle of a dip
    scene.rig->landValue = -2;
    scene.Frames(10);
    EXPECT_EQ(scene.camera->transform().position(), position);
    EXPECT_EQ(scene.camera->transform().rotation(), rotation);
    EXPECT_EQ(scene.rig->CameraRollAmt, 1);  // not even the kicks are touched
    EXPECT_FLOAT_EQ(scene.rig->landValue, -2);
    // At the hip the drop is landValue over 96. It is handed on even when paused, from the
    // landValue that the pause holds at -2.
    EXPECT_FLOAT_EQ(scene.sights->jumpAmt, -2.0f / 96);
}

TEST(FirstPersonTest, TheCameraLevelsOutQuicklyInTheFirstSecond) {
    CameraScene scene;
    scene.sights->rollReturnSpeed = 4;
    scene.sights->swimRollReturnSpeed = 2;
    scene.Frames(1);
    EXPECT_EQ(scene.rig->returnSpeedAmt, 32);
    // Frame 59 is the last one checked inside the first second and frame 61 the first one past it,
    // so the test does not depend on which side frame 60 falls.
    scene.Frames(58);
    EXPECT_EQ(scene.rig->returnSpeedAmt, 32);
    scene.Frames(2);
    EXPECT_EQ(scene.rig->returnSpeedAmt, 4);
    // Once the first second is over, water picks the swimming speed of 2 in place of the 4 used on
    // land.
    scene.rig->viewUnderwater = true;
    scene.Frames(1);
    EXPECT_EQ(scene.rig->returnSpeedAmt, 2);
}

TEST(FirstPersonTest, RollFactorsFollowSprintSlowMotionAndWater) {
    struct Case {
        const char* name;
        bool sprinting;
        bool underwater;
        float timeScale;
        float rollAmt;
        // Water wins over slow motion: the last row also runs at half time but has no 0.02 factor,
        // giving 0.5 * -100 = -50, where walking gives 0.5 * -500 * 0.02 = -5.
        float lookRollAmt;
    };
    // sprint 2.5, walk 1.5, look 1, bullet time 0.02, swim 0.5 (the defaults)
    const Case cases[] = {
        {"sprinting at normal speed has no look roll", true, false, 1, 2.5f, 0},
        {"sprinting in slow motion", true, false, 0.5f, 2.5f, 0.5f * -1000 * 0.02f},
        {"walking", false, false, 1, 1.5f, -100},
        {"walking in slow motion", false, false, 0.5f, 1.5f, 0.5f * -500 * 0.02f},
        {"under water", false, true, 0.5f, 1.5f, 0.5f * -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraScene scene;
        scene.walker->isSprinting = c.sprinting;
        scene.rig->viewUnderwater = c.underwater;
        scene.env.world().time().timeScale = c.timeScale;
        scene.Frames(2);
        EXPECT_FLOAT_EQ(scene.rig->rollAmt, c.rollAmt);
        EXPECT_FLOAT_EQ(scene.rig->lookRollAmt, c.lookRollAmt);
    }
}

TEST(FirstPersonTest, StrafingAndLeaningRollTheCameraAgainstTheSpring) {
    CameraScene scene;
    scene.Frames(61);
    scene.walker->inputX = 1;  // strafing right tilts the view right
    scene.Seconds(3);
    // Euler angles may come back as 358.5 for a tilt of -1.5; DeltaAngle from 0 turns them into
    // the signed angle that the comparison needs.
    const float roll = math::DeltaAngle(0, scene.camera->transform().localEulerAngles().z);
    // the push and the spring settle where the tilt is the strafe roll factor in degrees
    EXPECT_NEAR(roll, -scene.sights->walkStrafeRoll, 0.15f);
    // Strafing ends first so that the lean alone makes the 6 degrees, with the opposite sign to
    // the strafe's tilt.
    scene.walker->inputX = 0;
    scene.walker->leanAmt = -2;  // leaning left tilts it left
    scene.Seconds(3);
    EXPECT_NEAR(math::DeltaAngle(0, scene.camera->transform().localEulerAngles().z), 6, 0.4f);
}

TEST(FirstPersonTest, WithinThreeQuartersOfASecondOfAnInstantMoveTheCameraDoesNotSmooth) {
    CameraScene scene;
    scene.Seconds(2);
    // a jump, and the player mover's move at the landing, in the middle of the dip
    scene.walker->isJumping = true;
    // The jump has to outlast the 0.35 s dip, or the landing would start no new one.
    scene.Seconds(0.5);
    scene.walker->isJumping = false;
    scene.player->transform().SetPosition({10, 0, 4});
    scene.rig->movingTime = scene.Now();
    bool dipped = false;
    // Three quarters of a second is 45 frames, so 44 stay inside the window and the two after the
    // loop step out of it.
    for (int frame = 0; frame < 44; ++frame) {
        scene.Frames(1);
        SCOPED_TRACE(frame);
        // Without a dip under way a jumpAmt of 0 would prove nothing, so the loop notes that
        // landValue did go below 0.
        dipped = dipped || scene.rig->landValue < 0;
        EXPECT_EQ(scene.rig->lerpSpeedAmt, 0);
        EXPECT_NEAR(glm::length(scene.rig->tempLerpPos - Vec3(10, 0, 4)), 0, 1e-3f);
        EXPECT_EQ(scene.sights->jumpAmt, 0);
    }
    EXPECT_TRUE(dipped);  // the dip ran, but the gun did not drop
    scene.Frames(2);
    EXPECT_GT(scene.rig->lerpSpeedAmt, 0);
}

TEST(FirstPersonTest, TheSmoothTimeEasesToTheOneForHowThePlayerIsParented) {
    struct Case {
        const char* name;
        bool detached;
        bool onPlatform;  // parented to a moving object
        bool underMain;   // parented to the walker's main object
        float smoothTime;
    };
    // The main object counts as a resting parent only while the player is attached to it: the same
    // parent gives 0.075 attached and 0.01 detached.
    const Case cases[] = {
        {"at the root", false, false, false, 0.075f},
        {"under its main object", false, false, true, 0.075f},
        {"on a moving platform", false, true, false, 0.01f},
        {"detached, at the root", true, false, false, 0.075f},
        {"detached, under its main object", true, false, true, 0.01f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraScene scene;
        GameObject* main = scene.env.Create("PlayerRoot");
        GameObject* platform = scene.env.Create("Lift");
        scene.walker->mainObj = c.underMain ? main : nullptr;
        scene.vitals->isDetachedFromRoot = c.detached;
        if (c.underMain) scene.player->SetParent(main);
        if (c.onPlatform) scene.player->SetParent(platform);
        scene.Seconds(1);  // past the level start, which counts as a fresh move
        float last = scene.rig->lerpSpeedAmt;
        for (int frame = 0; frame < 60; ++frame) {
            scene.Frames(1);
            // The value may change by at most one frame's time per frame, which is one unit a
            // second; the small extra allows for float rounding. A jump straight from 0.075 to
            // 0.01 would fail, as 0.065 is about four frames' worth.
            EXPECT_LE(std::abs(scene.rig->lerpSpeedAmt - last), CameraScene::kFrame + 1e-6);
            last = scene.rig->lerpSpeedAmt;
        }
        EXPECT_FLOAT_EQ(scene.rig->lerpSpeedAmt, c.smoothTime);
    }
}

/// The lowest landValue of one landing, with the gun drop handed on at that frame.
struct Dip {
    float deepest = 0;
    // This and jumpAmtThere come from the same frame as deepest, so a test can compare the three
    // exactly.
    float gunDownThere = 0;
    float jumpAmtThere = 0;
    int frames = 0;  // frames with landValue away from 0
};

// Steps before it samples, so the value at the time of the call is not counted. Without a dip all
// fields stay 0, as only a landValue below 0 replaces deepest.
Dip RecordDip(CameraScene& scene, int frames) {
    Dip dip;
    for (int i = 0; i < frames; ++i) {
        scene.Frames(1);
        if (scene.rig->landValue != 0) ++dip.frames;
        if (scene.rig->landValue < dip.deepest) {
            dip.deepest = scene.rig->landValue;
            dip.gunDownThere = scene.rig->gunDown;
            dip.jumpAmtThere = scene.sights->jumpAmt;
        }
    }
    return dip;
}

TEST(LandingDipTest, ADipGoesDownForHalfItsTimeAndAimingHalvesTheGunDrop) {
    for (bool aiming : {false, true}) {
        SCOPED_TRACE(aiming ? "aiming" : "hip");
        CameraScene scene;
        scene.vitals->isAiming = aiming;
        scene.Seconds(1);
        scene.walker->fallingDistance = 2;  // airborne, well past the 1.25 of a step down
        scene.Seconds(0.5);
        EXPECT_FALSE(scene.rig->landState);
        EXPECT_EQ(scene.rig->landValue, 0);
        scene.walker->fallingDistance = 0;
        scene.Frames(1);
        EXPECT_TRUE(scene.rig->landState);
        EXPECT_EQ(scene.rig->landValue, 0);  // the dip starts on the frame after the landing
        // Thirty frames outlast the dip's 21, so the last check of the loop sees landValue back at
        // 0.
        Dip dip = RecordDip(scene, 30);
        // 0.175 s down at 20 a second
        EXPECT_NEAR(dip.deepest, -3.5f, 20.0f / 60);
        // Near the bottom, at -3.5, the gun drops about 0.036 from the hip and half of that,
        // 0.018, when aiming.
        EXPECT_FLOAT_EQ(dip.gunDownThere, dip.deepest / (aiming ? 192 : 96));
        EXPECT_FLOAT_EQ(dip.jumpAmtThere, dip.gunDownThere);
        // Down and up take 0.175 s each, 21 frames in all, of which one has landValue at 0; the
        // tolerance is one frame either way.
        EXPECT_NEAR(dip.frames, 0.35 * 60 - 1, 1);
        EXPECT_EQ(scene.rig->landValue, 0);
    }
}

TEST(LandingDipTest, AHopShorterThanTheDipMakesNoNewDip) {
    CameraScene scene;
    scene.Seconds(1);
    scene.walker->isJumping = true;
    scene.Seconds(0.5);
    scene.walker->isJumping = false;
    scene.Frames(10);  // landed, in the dip
    scene.walker->isJumping = true;
    scene.Frames(5);
    scene.walker->isJumping = false;
    EXPECT_TRUE(scene.rig->landState);  // the hop began too early to clear the landing
    Dip after = RecordDip(scene, 40);
    // Ten frames on the ground and five in the hop have used 15 of the first dip's 21, leaving 6
    // at most. A new dip would count about 20.
    EXPECT_LE(after.frames, 21 - 15);
}

TEST(LandingDipTest, TheFirstGroundedFrameOfALevelPlaysADip) {
    CameraScene scene;
    scene.Frames(1);
    // The walker never left the ground here; the start of the level itself counts as a landing.
    EXPECT_TRUE(scene.rig->landState);
    Dip dip = RecordDip(scene, 30);
    EXPECT_LT(dip.deepest, -3);
    EXPECT_EQ(scene.rig->landValue, 0);
}

TEST(FirstPersonTest, KickAmountsAreZeroWhileNoCameraClipPlays) {
    CameraScene scene;
    AnimationClip kick;
    kick.name = "CameraLand";
    kick.length = 0.5f;
    // Both keys hold 0.4, so the expected amount is the same wherever in the clip the frame falls.
    kick.curves.push_back({"CameraControl.CameraPitchAmt", {{0, 0.4f}, {0.5f, 0.4f}}});
    scene.animation->clips.push_back(kick);
    scene.Frames(2);
    // A leftover amount that no clip drives; the next frame has to clear it.
    scene.rig->CameraPitchAmt = 3;
    scene.Frames(1);
    EXPECT_EQ(scene.rig->CameraPitchAmt, 0);
    scene.animation->Play("CameraLand");
    // Ten frames are 0.17 s, well inside the half-second clip; the full second further down runs
    // past its end.
    scene.Frames(10);
    EXPECT_FLOAT_EQ(scene.rig->CameraPitchAmt, 0.4f);
    scene.Seconds(1);
    EXPECT_EQ(scene.rig->CameraPitchAmt, 0);
}

TEST(FirstPersonTest, ARigWithoutItsPlayerSaysWhatIsMissingAndStaysStill) {
    CameraScene scene;
    // The pivot is off while the walker goes, so the rig meets the loss only when it is switched
    // on again.
    scene.pivot->SetActive(false);
    scene.env.world().Destroy(scene.walker);
    scene.Frames(1);
    scene.pivot->SetActive(true);
    scene.Frames(1);
    EXPECT_THAT(scene.env.Errors(),
                ::testing::Contains(::testing::HasSubstr(
                    "CameraControl on 'CameraPivot/Main Camera': the player's PlayerWalker")));
    const Vec3 position = scene.camera->transform().position();
    scene.Seconds(1);
    EXPECT_EQ(scene.camera->transform().position(), position);
}

}  // namespace
}  // namespace fps
