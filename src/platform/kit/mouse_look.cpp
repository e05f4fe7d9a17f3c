/*
 * Turns look input and weapon kicks into yaw and pitch angles, and from them the rotation of the
 * object it sits on. Start takes the first angles from the object's pose; Update adds the input,
 * eases the recoil and then builds the rotations. Kick and AimAt change only stored numbers, so
 * the rotation follows at the next Update.
 */
#include "platform/kit/mouse_look.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/kit/camera_rig.h"
#include "platform/kit/input_mapper.h"

namespace fps {

void MouseLook::Describe(Builder<MouseLook>& type) {
    type.Field("sensitivity", &MouseLook::sensitivity)
        .Field("minimumY", &MouseLook::minimumY)
        .Field("maximumY", &MouseLook::maximumY)
        .Field("recoilRecoverySpeed", &MouseLook::recoilRecoverySpeed)
        .Field("horizontalAngle", &MouseLook::horizontalAngle)
        .Field("verticalAngle", &MouseLook::verticalAngle)
        .Field("horizontalDelta", &MouseLook::horizontalDelta)
        .Field("recoilX", &MouseLook::recoilX)
        .Field("recoilY", &MouseLook::recoilY)
        .Field("lastMovedTime", &MouseLook::lastMovedTime)
        .Field("isThirdPerson", &MouseLook::isThirdPerson)
        .Field("isIdleRotate", &MouseLook::isIdleRotate)
        .Field("inputMapper", &MouseLook::inputMapper)
        .Operation("Kick", &MouseLook::Kick)
        .Operation("AimAt", &MouseLook::AimAt);
}

void MouseLook::Start() {
    Vec3 euler = transform().eulerAngles();
    horizontalAngle = euler.y;
    // Euler pitch grows downwards and wraps at 360, so 350 becomes -10 and then 10 degrees up.
    verticalAngle = -math::DeltaAngle(0.0f, euler.x);
    if (!inputMapper) {
        CameraRig* rig = CameraRig::Main(world());
        GameObject* player = rig ? rig->playerObj.Get() : nullptr;
        inputMapper = player ? player->GetComponent<InputMapper>() : nullptr;
        if (!inputMapper) inputMapper = world().FindObjectOfType<InputMapper>();
    }
}

void MouseLook::Update() {
    const float dt = world().time().deltaTime;
    horizontalDelta = 0;
    if (InputMapper* input = inputMapper.Get()) {
        input->Sample();
        // Look input is dropped while dt is 0, so the view does not turn when game time stands
        // still.
        if (dt > 0 && (input->lookX != 0 || input->lookY != 0)) {
            lastMovedTime = static_cast<float>(world().time().time);
            horizontalDelta = input->lookX * sensitivity;
            // A yaw of 350 plus a turn of 20 wraps to 10; fmod keeps the sign, so the result lies
            // between -360 and 360.
            horizontalAngle = std::fmod(horizontalAngle + horizontalDelta, 360.0f);
            verticalAngle =
                math::Clamp(verticalAngle + input->lookY * sensitivity, minimumY, maximumY);
        }
    } else {
        ReportMissing("inputMapper");
    }
    // With dt 0.02 and speed 6, a recoil of 5 loses 12 percent and becomes 4.4; the clamp stops a
    // long frame from overshooting 0.
    float recover = math::Clamp01(dt * recoilRecoverySpeed);
    recoilX = math::Lerp(recoilX, 0.0f, recover);
    recoilY = math::Lerp(recoilY, 0.0f, recover);

    xRotation = math::AngleAxis(horizontalAngle + recoilX, math::kUp);
    // Recoil is added after the pitch was clamped, so a kick can lift the view past maximumY.
    yRotation = math::AngleAxis(-(verticalAngle + recoilY), math::kRight);
    if (!isThirdPerson) transform().SetRotation(LookRotation());
}

void MouseLook::Kick(float vertical, float horizontal) {
    recoilY += vertical;
    recoilX += horizontal;
}

Quat MouseLook::LookRotation() const {
    // The rightmost factor acts first: pitch, then yaw about the up axis, so the two add no roll
    // of their own.
    return glm::normalize(baseRotation * xRotation * yRotation);
}

}  // namespace fps

namespace fps {

void MouseLook::AimAt(Ref<GameObject> target, float height) {
    GameObject* aimed = target.Get();
    if (!aimed) return;
    Vec3 offset = aimed->transform().position() + math::kUp * height - transform().position();
    float flat = glm::length(Vec2(offset.x, offset.z));
    if (flat == 0 && offset.y == 0) return;
    // A target straight along -x gives -90, stored as 270.
    horizontalAngle = math::Repeat(glm::degrees(std::atan2(offset.x, offset.z)), 360.0f);
    verticalAngle = math::Clamp(glm::degrees(std::atan2(offset.y, flat)), minimumY, maximumY);
}

}  // namespace fps
