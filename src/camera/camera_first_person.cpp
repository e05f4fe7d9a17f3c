/*
 * Puts the camera at the followed head position and tilts it with a spring: each frame the local
 * rotation is drawn back towards level, then bob, clip kicks, lean and strafe push it away again.
 * The landing dip is a separate timed curve that runs in both views and is passed on to the aiming
 * component.
 */
#include "camera/camera_control.h"
#include "platform/core/world.h"
#include "platform/kit/aim_down_sights.h"
#include "platform/kit/mouse_look.h"
#include "platform/kit/player_vitals.h"
#include "platform/kit/player_walker.h"

namespace fps {

namespace {
// the kick amounts of the camera clips are in these units per second
constexpr float kKickScale = 75;
// during the first second of a level the camera levels out almost at once
constexpr float kLevelStartReturnSpeed = 32;
}  // namespace

void CameraControl::FirstPersonFrame() {
    const Time& clock = world().time();
    const float dt = clock.deltaTime;
    const float timeScale = clock.timeScale;
    const AimDownSights& sights = *aimDownSights;
    Transform& camera = transform();

    // The camera is the pivot's child and moves with it, so its own position is set second, which
    // also removes any offset left by the orbit.
    LookPivot().SetPosition(camPos);
    camera.SetPosition(camPos);
    mouseLook->isThirdPerson = false;

    if (clock.timeSinceLevelLoad() < 1) {
        // At 60 frames a second this removes about 32/60, or 53%, of the remaining tilt per frame.
        returnSpeedAmt = kLevelStartReturnSpeed;
    } else {
        returnSpeedAmt = viewUnderwater ? sights.swimRollReturnSpeed : sights.rollReturnSpeed;
    }

    if (walker->isSprinting) {
        rollAmt = sights.sprintStrafeRoll;
        // At normal time scale this is 0, so sprinting has look roll only in slow motion.
        lookRollAmt = (1 - timeScale) * -1000 * sights.bulletTimeLookRoll;
    } else {
        rollAmt = sights.walkStrafeRoll;
        if (viewUnderwater) {
            lookRollAmt = sights.swimLookRoll * -100;
        } else if (timeScale < 1) {
            lookRollAmt = (1 - timeScale) * -500 * sights.bulletTimeLookRoll;
        } else {
            lookRollAmt = sights.lookRoll * -100;
        }
    }

    camera.SetLocalRotation(
        math::Slerp(camera.localRotation(), math::Identity(), dt * returnSpeedAmt));

    // the effects push against the spring each frame, so each settles at a steady tilt
    const Vec3 e = camera.localEulerAngles();
    // Lean, strafe and look roll are scaled by the return speed like the spring itself, so it
    // cancels out: a `leanAmt` of 1 settles at a roll of -3 degrees.
    const float r = returnSpeedAmt;
    const float pitch = e.x - bobAngles.x + CameraPitchAmt * dt * kKickScale;
    const float yaw = e.y + bobAngles.y + CameraYawAmt * dt * kKickScale;
    const float roll = e.z - bobAngles.z + CameraRollAmt * dt * kKickScale -
                       3 * walker->leanAmt * dt * r - walker->inputX * rollAmt * dt * r -
                       sights.sideOffset * lookRollAmt * dt * r;
    camera.SetLocalEulerAngles({pitch, yaw, roll});
}

void CameraControl::LandingDip() {
    const Time& clock = world().time();
    const float now = static_cast<float>(clock.time);
    landElapsedTime = now - landStartTime;

    const bool grounded = walker->fallingDistance < 1.25f && !walker->isJumping;
    if (grounded && !landState) {
        landStartTime = now;
        // A registered landing is released only after `landTime`, so a quick hop cannot restart
        // the dip halfway.
        landState = true;
    } else if (!grounded && landState && landElapsedTime >= landTime) {
        landState = false;
    }

    if (landElapsedTime < landTime) {
        const float step = landAmt * clock.deltaTime;
        // Down for the first half, up for the second: with the defaults about 20 * 0.175 = 3.5
        // units deep. Uneven frames leave a remainder, which the reset to 0 clears.
        landValue += landElapsedTime <= landTime * 0.5f ? -step : step;
    } else {
        landValue = 0;
    }

    gunDown = landValue / (vitals->isAiming ? 192.0f : 96.0f);
    aimDownSights->jumpAmt = now > movingTime + 0.75f ? gunDown : 0.0f;
}

}  // namespace fps
