/*
 * Orbits the camera behind the player and switches into and out of that view. ThirdPersonFrame
 * reads the look angles, eases the rotation and the distance, has OrbitDistances correct the
 * distance for walls, and places whichever transform OrbitMode returns. The distance in use is
 * `smoothedDistance`, which follows the zoom, plus `currentDistance`, the wall correction. On the
 * way out `tpSwitching` draws the camera in until OrbitDistances clears `thirdPersonActive`;
 * Update then calls LeaveThirdPerson on the next running frame.
 */
#include <algorithm>

#include "camera/camera_control.h"
#include "platform/core/world.h"
#include "platform/input/touch_input.h"
#include "platform/kit/aim_down_sights.h"
#include "platform/kit/gun_sway.h"
#include "platform/kit/input_mapper.h"
#include "platform/kit/mouse_look.h"
#include "platform/kit/player_vitals.h"
#include "platform/kit/player_walker.h"
#include "platform/kit/player_weapon_set.h"
#include "platform/kit/visible_body.h"
#include "platform/physics/physics_world.h"
#include "platform/render/mesh_renderer.h"

namespace fps {

namespace {
// the scroll wheel zooms by this many metres per unit, each frame
constexpr float kZoomStep = 5;
}  // namespace

float CameraControl::AdjustLineOfSight(Vec3 target, Vec3 towards) {
    RaycastHit hit;
    if (world().physics().SphereCast(target, sphereSizeTpCol, towards, zoomDistance, clipMask,
                                     &hit))
        return hit.distance - zoomDistance + rayTestPadding;
    return 0;
}

void CameraControl::EnterThirdPerson() {
    const float now = static_cast<float>(world().time().time);
    const Transform& pivot = LookPivot();
    mouseLook->lastMovedTime = now;
    mouseLook->horizontalAngle = pivot.eulerAngles().y;
    // The orbit eases on from the present view instead of turning from an old rotation.
    camRotation = pivot.rotation();
    currentDistance = 0;
    // sprinting, the camera starts in front of the player and eases out
    smoothedDistance = walker->isSprinting ? tpModeSwitchZoomDist - 1 : tpModeSwitchZoomDist - 0.2f;
    zoomDistance = maxZoom * 0.5f;
    if (GunSway* sway = gunSway.Get()) sway->SetEnabled(false);
    tpState = true;
}

// The rotation's easing factor is divided by the time scale, so the orbit turns equally fast in
// slow motion: at 60 frames a second it is 0.35 per frame at scale 1 and also at 0.5, where the
// frame time is halved.
void CameraControl::ThirdPersonFrame() {
    const Time& clock = world().time();
    const float now = static_cast<float>(clock.time);
    const float sdt = clock.smoothDeltaTime;
    Transform& camera = transform();

    if (GameObject* weapon = weaponObj.Get()) weapon->transform().SetRotation(camera.rotation());
    mouseLook->isThirdPerson = true;

    horizontal = mouseLook->horizontalAngle;
    // Recoil is added before the clamp, so it cannot push the pitch past the limits.
    vertical = ClampAngle(mouseLook->verticalAngle + mouseLook->recoilY, verticalMin, verticalMax);
    horizontal = ClampAngle(horizontal, -360, 360);

    // Has to come before the direction, which divides the sideways offset by this distance so that
    // the shift stays the same in metres at any zoom.
    smoothedDistance = math::Lerp(smoothedDistance, zoomDistance, sdt * 9);
    const Vec3 up = playerObj->transform().up();
    targetPos2 = camPos + up * offsetAmt.y * 1.25f;
    // the gate has made sure the time scale is above 0
    camRotation = math::Slerp(camRotation, math::FromEuler({-vertical, horizontal, 0}),
                              sdt * 0.35f * 60 / clock.timeScale);
    // at a zero distance the sideways share cannot be worked out; keep the last direction
    if (smoothedDistance != 0)
        direction =
            camRotation * (-math::kForward - math::kRight * (offsetAmt.x / smoothedDistance));

    // Both calls precede the placement: the first settles the distances, the second sets the
    // rotation and picks the transform to move.
    OrbitDistances(sdt, clock.deltaTime);
    Transform& placed = OrbitMode(now);
    placed.SetPosition(camPos + direction * (currentDistance + smoothedDistance) +
                       up * offsetAmt.y);

    if (!walker->isMoving) {
        aimDownSights->sideOffset = 0;
        aimDownSights->raiseOffset = 0;
    }
}

void CameraControl::OrbitDistances(float sdt, float dt) {
    if (tpSwitching) {
        offsetAmt.x = math::Lerp(offsetAmt.x, 0, sdt * 6);
        offsetAmt.y = math::Lerp(offsetAmt.y, fpZoomHeadHeight, sdt * 6);
        zoomDistance = tpModeSwitchZoomDist;
        currentDistance = math::SmoothDamp(currentDistance, 0, distanceVelocity, 0.075f, dt);
        // The eased distance only approaches 0.65, so the switch ends at 0.85 instead of waiting
        // for equality.
        if (smoothedDistance < tpModeSwitchZoomDist + 0.2f) {
            smoothedDistance = currentDistance = targetDistance = zoomDistance = 0;
            thirdPersonActive = false;
            tpSwitching = false;
        }
        return;
    }
    // For a target of -2.5 and a current value of 0, the minimum puts the correction at -2 or
    // lower within this frame. When the wall is gone the target is 0 and the camera eases back
    // out.
    targetDistance = AdjustLineOfSight(targetPos2, direction);
    // never behind the wall: at most the hit distance at once, the last half metre smoothed
    currentDistance =
        std::min(targetDistance + 0.5f,
                 math::SmoothDamp(currentDistance, targetDistance, distanceVelocity, 0.15f, dt));
    offsetAmt.x = math::Lerp(offsetAmt.x, offset.x, sdt * 6);
    offsetAmt.y = math::Lerp(offsetAmt.y, offset.y, sdt * 6);
    // one zoom step a frame, whatever the frame's length
    const float scroll = world().input().GetAxis(touch::kScrollWheel);
    // Positive scroll moves the camera in: 0.1 takes a zoom of 5 to 4.5. The probe above has
    // already run, so it uses the new zoom from the next frame.
    zoomDistance = math::Clamp(zoomDistance - kZoomStep * scroll, minZoom, maxZoom);
}

bool CameraControl::PlayerActing() const {
    // The free-rotate input wins over movement, fire and aiming, so the player can look around
    // while doing them.
    if (rotating) return false;
    const InputMapper& input = *inputMapper;
    const GameObject* weapons = vitals->weaponObj.Get();
    const PlayerWeaponSet* set = weapons ? weapons->GetComponent<PlayerWeaponSet>() : nullptr;
    return input.moveX != 0 || input.moveY != 0 || input.fireHold || input.grenadeHold ||
           (set && set->isOffhandThrowing) || vitals->isAiming;
}

// While the player acts, the pivot carries the camera; otherwise the camera orbits alone and the
// pivot keeps its heading. `angleState` makes each handover run once.
Transform& CameraControl::OrbitMode(float now) {
    Transform& camera = transform();
    Transform& pivot = LookPivot();
    MouseLook& look = *mouseLook;
    if (PlayerActing()) {
        if (!angleState) {
            // after a free orbit on the move, swing back to the heading the pivot kept
            if (rotated) {
                look.horizontalAngle = pivot.eulerAngles().y;
                rotated = false;
            }
            // The camera must sit exactly on the pivot before the pivot is moved, or the old orbit
            // offset would be carried along.
            camera.SetPosition(pivot.position());
            camera.SetRotation(pivot.rotation());
            if (VisibleBody* body = visibleBody.Get()) body->camModeSwitchedTime = now;
            angleState = true;
        }
        idleRotating = false;
        look.isIdleRotate = false;
        pivot.SetRotation(camRotation);
        return pivot;
    }
    if (angleState) {
        // The pivot takes over the view's heading first, since turning it also turns the camera;
        // the camera's own rotation is set further down.
        pivot.SetRotation(camera.rotation());
        angleState = false;
    }
    if (rotating && (inputMapper->moveX != 0 || inputMapper->moveY != 0)) {
        idleRotating = false;
        // Only an orbit made while moving is marked for the swing back. After one made standing
        // still, the player acts in the direction of the view.
        rotated = true;
    } else {
        idleRotating = true;
    }
    look.isIdleRotate = true;
    camera.SetRotation(camRotation);
    return camera;
}

// Turns the pivot to the orbit's final angles and gives the camera the same rotation, so its local
// rotation is level when the first-person spring starts.
void CameraControl::LeaveThirdPerson() {
    const float now = static_cast<float>(world().time().time);
    Transform& pivot = LookPivot();
    MouseLook& look = *mouseLook;
    look.lastMovedTime = now;
    look.SetEnabled(false);
    pivot.SetRotation(math::FromEuler({-vertical, horizontal, 0}));
    transform().SetRotation(pivot.rotation());
    look.SetEnabled(true);
    look.horizontalAngle = horizontal;
    look.verticalAngle = vertical;
    look.horizontalDelta = 0;
    // `vertical` already contains this recoil, so keeping it would count it twice.
    look.recoilY = 0;
    look.recoilX = 0;
    look.xRotation = look.yRotation = look.baseRotation = math::Identity();
    // Undoes the disabling in EnterThirdPerson and clears the offsets, so that the sway starts
    // from rest.
    if (GunSway* sway = gunSway.Get()) {
        sway->SetEnabled(true);
        sway->localRaise = 0;
        sway->localSide = 0;
    }
    if (VisibleBody* body = visibleBody.Get()) {
        if (MeshRenderer* arms = body->fpBodyMesh.Get()) arms->SetEnabled(true);
        for (MeshRenderer* shadow : {body->shadowBodyMesh.Get(), body->weaponMesh.Get()}) {
            if (shadow) shadow->shadowCastingMode = ShadowCastingMode::ShadowsOnly;
        }
    }
    tpState = false;
}

}  // namespace fps
