/*
 * Works in two passes a frame: Update turns the aim control into a blend from hip to sights and
 * eases the sway offsets, then LateUpdate places the weapon from that blend, those offsets and the
 * camera rig's transform. The player vitals receive the aiming state and also name the weapon
 * object to place. Without a rig or a weapon nothing is placed, though the blend and sway still
 * advance.
 */
#include "platform/kit/aim_down_sights.h"

#include "platform/core/world.h"
#include "platform/kit/camera_rig.h"
#include "platform/kit/gun_sway.h"
#include "platform/kit/input_mapper.h"
#include "platform/kit/player_vitals.h"
#include "platform/kit/player_walker.h"

namespace fps {

void AimDownSights::Describe(Builder<AimDownSights>& type) {
    type.Field("sprintStrafeRoll", &AimDownSights::sprintStrafeRoll)
        .Field("walkStrafeRoll", &AimDownSights::walkStrafeRoll)
        .Field("lookRoll", &AimDownSights::lookRoll)
        .Field("bulletTimeLookRoll", &AimDownSights::bulletTimeLookRoll)
        .Field("swimLookRoll", &AimDownSights::swimLookRoll)
        .Field("rollReturnSpeed", &AimDownSights::rollReturnSpeed)
        .Field("swimRollReturnSpeed", &AimDownSights::swimRollReturnSpeed)
        .Field("hipPosition", &AimDownSights::hipPosition)
        .Field("aimPosition", &AimDownSights::aimPosition)
        .Field("thirdPersonPosition", &AimDownSights::thirdPersonPosition)
        .Field("aimSpeed", &AimDownSights::aimSpeed)
        .Field("swayAmount", &AimDownSights::swayAmount)
        .Field("swayLimit", &AimDownSights::swayLimit)
        .Field("swaySmoothing", &AimDownSights::swaySmoothing)
        .Field("isAiming", &AimDownSights::isAiming)
        .Field("aimFraction", &AimDownSights::aimFraction)
        .Field("sideOffset", &AimDownSights::sideOffset)
        .Field("raiseOffset", &AimDownSights::raiseOffset)
        .Field("jumpAmt", &AimDownSights::jumpAmt);
}

void AimDownSights::Update() {
    const float dt = world().time().deltaTime;
    // A frame with no time step leaves the blend and sway as they were; LateUpdate has no such
    // check, so the weapon still follows the camera.
    if (dt <= 0) return;
    InputMapper* input = input_.On(gameObject());
    // Sample works once per frame number, so this gives the current frame's values whichever
    // component updates first.
    if (input) input->Sample();
    const PlayerWalker* walker = walker_.On(gameObject());
    const CameraRig* rig = CameraRig::Main(world());
    // Sprinting and third person each cancel aiming even with the control held. A missing walker
    // or rig cancels nothing, while a missing input mapper means not aiming.
    isAiming = input && input->aimHold && !(walker && walker->isSprinting) &&
               !(rig && rig->thirdPersonActive);
    if (PlayerVitals* vitals = vitals_.On(gameObject())) vitals->isAiming = isAiming;
    // A constant rate: at aimSpeed 6 a 0.02 s frame moves the blend by 0.12, so a full raise takes
    // about a sixth of a second.
    aimFraction = math::MoveTowards(aimFraction, isAiming ? 1.0f : 0.0f, aimSpeed * dt);

    // the weapon lags behind a turn, less so at the sights
    float steadiness = 1 - 0.7f * aimFraction;
    float lookX = input ? input->lookX : 0.0f;
    float lookY = input ? input->lookY : 0.0f;
    // With swayAmount 0.002, a look input of 10 gives -0.02 m at the hip but -0.006 m at the
    // sights, where steadiness is 0.3. An input of 40 would give -0.08 m at the hip and is held at
    // -0.05.
    float side = math::Clamp(-lookX * swayAmount * steadiness, -swayLimit, swayLimit);
    float raise = math::Clamp(-lookY * swayAmount * steadiness, -swayLimit, swayLimit);
    // Each frame closes a share of the gap, 16% at 0.02 s and smoothing 8, so the weapon drifts
    // back to centre once the look input stops.
    sideOffset = math::Lerp(sideOffset, side, dt * swaySmoothing);
    raiseOffset = math::Lerp(raiseOffset, raise, dt * swaySmoothing);
}

void AimDownSights::LateUpdate() {
    const CameraRig* rig = CameraRig::Main(world());
    const PlayerVitals* vitals = vitals_.On(gameObject());
    GameObject* weapon = vitals ? vitals->weaponObj.Get() : nullptr;
    if (!rig || !weapon) return;
    Transform& held = weapon->transform();
    if (rig->thirdPersonActive) {
        // the rig turns the weapon with the camera; it stays at the body
        held.SetPosition(transform().TransformPoint(thirdPersonPosition));
        return;
    }
    Vec3 local = math::Lerp(hipPosition, aimPosition, aimFraction);
    local += Vec3(sideOffset, raiseOffset + jumpAmt, 0);
    // The sway sits on the weapon, not the player. A disabled one is skipped because its fields
    // still hold the offsets it last wrote.
    if (const GunSway* sway = sway_.On(*weapon); sway && sway->isActiveAndEnabled())
        local += Vec3(sway->localSide, sway->localRaise, 0);
    const Transform& camera = rig->transform();
    // The offsets are summed in the camera's space first, so they follow the view wherever it
    // points.
    held.SetPosition(camera.TransformPoint(local));
    held.SetRotation(camera.rotation());
}

}  // namespace fps
