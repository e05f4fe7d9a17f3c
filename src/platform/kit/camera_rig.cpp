/*
 * Exposes the rig's shared fields by name to the type system and answers which rig is the main
 * one, so kit components that read or write those fields reach the same object.
 */
#include "platform/kit/camera_rig.h"

#include "platform/core/world.h"

namespace fps {

void CameraRig::Describe(Builder<CameraRig>& type) {
    type.Field("playerObj", &CameraRig::playerObj)
        .Field("weaponObj", &CameraRig::weaponObj)
        .Field("CameraYawAmt", &CameraRig::CameraYawAmt)
        .Field("CameraPitchAmt", &CameraRig::CameraPitchAmt)
        .Field("CameraRollAmt", &CameraRig::CameraRollAmt)
        .Field("bobAngles", &CameraRig::bobAngles)
        .Field("dampOriginX", &CameraRig::dampOriginX)
        .Field("dampOriginY", &CameraRig::dampOriginY)
        .Field("thirdPersonActive", &CameraRig::thirdPersonActive)
        .Field("rotating", &CameraRig::rotating)
        .Field("zoomDistance", &CameraRig::zoomDistance)
        .Field("currentDistance", &CameraRig::currentDistance)
        .Field("lerpSpeedAmt", &CameraRig::lerpSpeedAmt)
        .Field("movingTime", &CameraRig::movingTime)
        .Field("targetPos", &CameraRig::targetPos)
        .Field("camPos", &CameraRig::camPos)
        .Field("tempLerpPos", &CameraRig::tempLerpPos)
        .Field("viewUnderwater", &CameraRig::viewUnderwater);
}

namespace {
// An empty type used only for its typeid, under which the world keeps Main's answer, apart from
// answers kept under other types.
struct MainRigQuestion {};
}  // namespace

CameraRig* CameraRig::Main(const World& world) {
    // asked many times a frame (the walker, the sights, the camera, the bot), and the answer
    // changes only with the scene
    return world.KeptWhileSceneStands<CameraRig>(typeid(MainRigQuestion), [&world] {
        // The named object is tried first so that a scene with several rigs has a clear choice. If
        // it exists but carries no rig, the search below still runs.
        if (GameObject* camera = world.Find("Main Camera")) {
            if (auto* rig = camera->GetComponent<CameraRig>()) return rig;
        }
        return world.FindObjectOfType<CameraRig>();
    });
}

}  // namespace fps
