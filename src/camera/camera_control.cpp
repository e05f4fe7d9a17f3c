/*
 * Finds the player's components once at start, then each frame smooths a follow position and hands
 * it to the first-person or the third-person half of the class. FollowPlayer turns the player's
 * position into `camPos`, which both halves build on, so it must run before them. The halves share
 * two flags: `thirdPersonActive` is the view that is wanted, `tpState` the view that is set up,
 * and a difference between them triggers the one-time switch. The landing dip comes last,
 * whichever view ran.
 */
#include "camera/camera_control.h"

#include <cmath>
#include <string>

#include "platform/animation/animation.h"
#include "platform/core/world.h"
#include "platform/kit/aim_down_sights.h"
#include "platform/kit/gun_sway.h"
#include "platform/kit/input_mapper.h"
#include "platform/kit/mouse_look.h"
#include "platform/kit/player_vitals.h"
#include "platform/kit/player_walker.h"
#include "platform/kit/visible_body.h"
#include "platform/kit/world_recenter.h"
#include "platform/log/log.h"

namespace fps {

// Each string is the name reflection knows the field by, so data that uses an old name no longer
// matches after a rename. `camRotation` is left out; EnterThirdPerson rebuilds it from the look
// pivot.
void CameraControl::Describe(Builder<CameraControl>& type) {
    type.Inherit<CameraRig>()
        .Field("myTransform", &CameraControl::myTransform)
        .Field("playerObjTransform", &CameraControl::playerObjTransform)
        .Field("mainCameraTransform", &CameraControl::mainCameraTransform)
        .Field("vitals", &CameraControl::vitals)
        .Field("walker", &CameraControl::walker)
        .Field("aimDownSights", &CameraControl::aimDownSights)
        .Field("mouseLook", &CameraControl::mouseLook)
        .Field("worldRecenter", &CameraControl::worldRecenter)
        .Field("visibleBody", &CameraControl::visibleBody)
        .Field("inputMapper", &CameraControl::inputMapper)
        .Field("gunSway", &CameraControl::gunSway)
        .Field("animationComponent", &CameraControl::animationComponent)
        .Field("returnSpeedAmt", &CameraControl::returnSpeedAmt)
        .Field("landState", &CameraControl::landState)
        .Field("landStartTime", &CameraControl::landStartTime)
        .Field("landElapsedTime", &CameraControl::landElapsedTime)
        .Field("landTime", &CameraControl::landTime)
        .Field("landAmt", &CameraControl::landAmt)
        .Field("landValue", &CameraControl::landValue)
        .Field("gunDown", &CameraControl::gunDown)
        .Field("allowThirdPerson", &CameraControl::allowThirdPerson)
        .Field("dampVel", &CameraControl::dampVel)
        .Field("camSmoothSpeed", &CameraControl::camSmoothSpeed)
        .Field("targetPos2", &CameraControl::targetPos2)
        .Field("rollAmt", &CameraControl::rollAmt)
        .Field("lookRollAmt", &CameraControl::lookRollAmt)
        .Field("offset", &CameraControl::offset)
        .Field("offsetAmt", &CameraControl::offsetAmt)
        .Field("minZoom", &CameraControl::minZoom)
        .Field("maxZoom", &CameraControl::maxZoom)
        .Field("vertical", &CameraControl::vertical)
        .Field("horizontal", &CameraControl::horizontal)
        .Field("verticalMin", &CameraControl::verticalMin)
        .Field("verticalMax", &CameraControl::verticalMax)
        .Field("angleState", &CameraControl::angleState)
        .Field("tpState", &CameraControl::tpState)
        .Field("tpPressTime", &CameraControl::tpPressTime)
        .Field("tpPressState", &CameraControl::tpPressState)
        .Field("idleRotating", &CameraControl::idleRotating)
        .Field("rotated", &CameraControl::rotated)
        .Field("sphereSizeTpCol", &CameraControl::sphereSizeTpCol)
        .Field("rayTestPadding", &CameraControl::rayTestPadding)
        .Field("smoothedDistance", &CameraControl::smoothedDistance)
        .Field("targetDistance", &CameraControl::targetDistance)
        .Field("direction", &CameraControl::direction)
        .Field("tpSwitching", &CameraControl::tpSwitching)
        .Field("fpZoomHeadHeight", &CameraControl::fpZoomHeadHeight)
        .Field("tpModeSwitchZoomDist", &CameraControl::tpModeSwitchZoomDist)
        .Field("distanceVelocity", &CameraControl::distanceVelocity)
        .Field("clipMask", &CameraControl::clipMask)
        .ReadOnly("followGap", &CameraControl::FollowGap)
        .Operation("AdjustLineOfSight", &CameraControl::AdjustLineOfSight);
}

// Only a missing player ends the search. Other gaps are reported and passed over, so a single
// start logs them together.
void CameraControl::Start() {
    CameraRig* main = CameraRig::Main(world());
    // A rig that is not the main one takes its player from the main rig, so both follow the same
    // object.
    if (main && main != this) playerObj = main->playerObj;
    myTransform = &gameObject();
    mainCameraTransform = main ? &main->gameObject() : nullptr;
    GameObject* player = playerObj.Get();
    playerObjTransform = player;
    if (!player) {
        ReportMissing("playerObj");
        // While `playerObj` is empty HasPlayer returns false, so Update does nothing.
        return;
    }
    vitals = player->GetComponent<PlayerVitals>();
    if (!vitals) ReportMissing("the player's PlayerVitals");
    weaponObj = vitals ? vitals->weaponObj : nullptr;
    if (!weaponObj) ReportMissing("the weapon object (PlayerVitals.weaponObj)");
    Transform* pivot = transform().parent();
    mouseLook = pivot ? pivot->gameObject().GetComponent<MouseLook>() : nullptr;
    if (!mouseLook) ReportMissing("the MouseLook on the camera's parent");
    gunSway = weaponObj ? weaponObj->GetComponent<GunSway>() : nullptr;
    if (!gunSway) ReportMissing("the GunSway on the weapon object");
    walker = player->GetComponent<PlayerWalker>();
    if (!walker) ReportMissing("the player's PlayerWalker");
    GameObject* body = walker ? walker->bodyObj.Get() : nullptr;
    visibleBody = body ? body->GetComponent<VisibleBody>() : nullptr;
    if (!visibleBody) ReportMissing("the VisibleBody on the walker's body object");
    aimDownSights = player->GetComponent<AimDownSights>();
    if (!aimDownSights) ReportMissing("the player's AimDownSights");
    inputMapper = player->GetComponent<InputMapper>();
    if (!inputMapper) ReportMissing("the player's InputMapper");
    // Its absence is not reported, because FollowPlayer then just skips the recentre branch.
    worldRecenter = player->GetComponent<WorldRecenter>();
    animationComponent = gameObject().GetComponent<Animation>();
    if (!animationComponent) ReportMissing("the camera's Animation");
    zoomDistance = 0;
    currentDistance = 0;
    // Starting at the target spares the first orbit an ease-in from zero.
    offsetAmt = offset;
}

// The frame code dereferences these without a test, the parent through LookPivot. References left
// out here, such as `visibleBody`, `gunSway` and `weaponObj`, have to be tested where they are
// used.
bool CameraControl::HasPlayer() const {
    return playerObj && vitals && walker && aimDownSights && inputMapper && mouseLook &&
           transform().parent();
}

void CameraControl::Update() {
    if (!HasPlayer()) return;
    const Time& clock = world().time();
    // ThirdPersonFrame divides by the time scale, so a paused frame must not reach it.
    const bool running =
        clock.timeScale > 0 && clock.deltaTime > 0 && clock.smoothDeltaTime > 0 && clock.time > 0;
    if (running) {
        if (allowThirdPerson) ToggleInput();
        const Animation* clips = animationComponent.Get();
        // FirstPersonFrame adds these amounts to the camera's angles each frame, so values left
        // over from a finished clip would keep tilting the view.
        if (!clips || !clips->isPlaying()) CameraYawAmt = CameraPitchAmt = CameraRollAmt = 0;
        FollowPlayer();
        if (thirdPersonActive) {
            // `tpState` still tells which view ran last, so the set-up happens once and before the
            // first orbit frame.
            if (!tpState) EnterThirdPerson();
            ThirdPersonFrame();
        } else {
            if (tpState) LeaveThirdPerson();
            FirstPersonFrame();
        }
    }
    // Runs outside the gate: with a zero `deltaTime` the dip's step is 0, so a pause holds it
    // where it is.
    LandingDip();
}

void CameraControl::FollowPlayer() {
    const Time& clock = world().time();
    const float now = static_cast<float>(clock.time);
    const Transform& player = playerObj->transform();
    targetPos = player.position();
    // The lean shifts the eye sideways in first person only; the orbit stays centred on the
    // player.
    if (!thirdPersonActive) targetPos += player.right() * walker->leanPos;

    float smoothTime = lerpSpeedAmt;
    const WorldRecenter* recenter = worldRecenter.Get();
    // Just after a recentre the old smoothed position is far from the player, so it is moved there
    // at once instead of gliding. Scaling the window by the time scale keeps it near 0.1 real
    // seconds in slow motion.
    if (recenter && now < recenter->lastRecenterTime + 0.1f * clock.timeScale) {
        tempLerpPos = player.position();
    } else if (now < movingTime + 0.75f) {
        // Clearing the member as well as the local makes the smoothing build up again from 0 when
        // this window ends.
        lerpSpeedAmt = 0;
        smoothTime = 0;
    } else {
        // The expected parent is none when the player is detached from the root, and the walker's
        // `mainObj` otherwise. The smooth time moves by one second per second, so going from 0 to
        // the default 0.075 takes 0.075 s and causes no jump.
        const GameObject* parent = playerObj->parent();
        const bool normallyParented =
            vitals->isDetachedFromRoot ? parent == nullptr : parent == walker->mainObj.Get();
        // a moving platform carries the player: follow it closely
        lerpSpeedAmt = math::MoveTowards(lerpSpeedAmt, normallyParented ? camSmoothSpeed : 0.01f,
                                         clock.deltaTime);
        smoothTime = lerpSpeedAmt;
    }
    tempLerpPos =
        math::SmoothDamp(tempLerpPos, targetPos, dampVel, smoothTime, clock.smoothDeltaTime);
    // The bob offsets are added after the smoothing, which would otherwise flatten them.
    camPos = thirdPersonActive
                 ? tempLerpPos
                 : tempLerpPos + player.right() * dampOriginX + Vec3(0, dampOriginY, 0);
}

// The remainder keeps the sign of the angle, and the clamp comes after it. With limits -25 and 85,
// 370 gives 10, but 350 gives 85 and not -10.
float CameraControl::ClampAngle(float angle, float min, float max) {
    return math::Clamp(std::fmod(angle, 360.0f), min, max);
}

}  // namespace fps
