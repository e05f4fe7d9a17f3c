/*
 * Moves the scene's roots back by this object's position once it strays past the threshold.
 */
#include "platform/kit/world_recenter.h"

#include "platform/core/world.h"

namespace fps {

void WorldRecenter::Describe(Builder<WorldRecenter>& type) {
    type.Field("threshold", &WorldRecenter::threshold, Limit::Above(0))
        .Field("lastRecenterTime", &WorldRecenter::lastRecenterTime);
}

void WorldRecenter::LateUpdate() {
    // Copied before the loop because shifting the roots moves this object too; at x = 1200 with
    // threshold 1000, each root moves by -1200.
    Vec3 offset = transform().position();
    if (threshold <= 0 || glm::length(offset) <= threshold) return;
    for (GameObject* root : world().roots())
        root->transform().SetLocalPosition(root->transform().localPosition() - offset);
    lastRecenterTime = static_cast<float>(world().time().time);
}

}  // namespace fps
