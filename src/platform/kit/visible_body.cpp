/*
 * Applies the third-person set-up of the body's meshes on each frame that the main rig is in third
 * person, and changes nothing otherwise.
 */
#include "platform/kit/visible_body.h"

#include "platform/core/world.h"
#include "platform/kit/camera_rig.h"
#include "platform/render/mesh_renderer.h"

namespace fps {

void VisibleBody::Describe(Builder<VisibleBody>& type) {
    type.Field("fpBodyMesh", &VisibleBody::fpBodyMesh)
        .Field("shadowBodyMesh", &VisibleBody::shadowBodyMesh)
        .Field("weaponMesh", &VisibleBody::weaponMesh)
        .Field("camModeSwitchedTime", &VisibleBody::camModeSwitchedTime);
}

void VisibleBody::Update() {
    const CameraRig* rig = CameraRig::Main(world());
    if (!rig || !rig->thirdPersonActive) return;
    if (MeshRenderer* arms = fpBodyMesh.Get()) arms->SetEnabled(false);
    // Either mesh may be unset. Enabling alone would not be enough, since a mesh left in
    // shadows-only mode would stay unseen.
    for (MeshRenderer* drawn : {shadowBodyMesh.Get(), weaponMesh.Get()}) {
        if (!drawn) continue;
        drawn->SetEnabled(true);
        drawn->shadowCastingMode = ShadowCastingMode::On;
    }
}

}  // namespace fps
