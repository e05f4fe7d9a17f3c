/*
 * Tests each frame whether the main camera's position lies in this object's collider and passes
 * changes on to the rig. SetUnderwater is the single place that writes the state, both for the
 * test and for disabling.
 */
#include "platform/kit/water_zone.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/kit/camera_rig.h"
#include "platform/log/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"

namespace fps {

namespace {
// the camera counts as a point
constexpr float kProbeRadius = 0.01f;
}  // namespace

void WaterZone::Describe(Builder<WaterZone>& type) {
    type.Field("isUnderwater", &WaterZone::isUnderwater);
}

void WaterZone::Start() {
    volume_ = gameObject().GetComponent<Collider>();
    if (!volume_) Log::Error("WaterZone on '{}' has no collider", gameObject().Path());
}

void WaterZone::Update() {
    Collider* volume = volume_.Get();
    CameraRig* rig = CameraRig::Main(world());
    if (!volume || !rig) return;
    std::vector<Ref<Collider>> inside =
        world().physics().OverlapSphere(rig->transform().position(), kProbeRadius,
                                        LayerMask::Of(gameObject().layer()), TriggerHits::Collide);
    // Other colliders on the same layer can overlap the camera too, so only this zone's own volume
    // counts.
    SetUnderwater(std::find(inside.begin(), inside.end(), Ref<Collider>(volume)) != inside.end());
}

void WaterZone::OnDisable() {
    SetUnderwater(false);
}

void WaterZone::SetUnderwater(bool underwater) {
    // Writing only on a change keeps a zone the camera is not in from clearing the flag another
    // zone has set.
    if (underwater == isUnderwater) return;
    isUnderwater = underwater;
    if (CameraRig* rig = CameraRig::Main(world())) rig->viewUnderwater = underwater;
}

}  // namespace fps
