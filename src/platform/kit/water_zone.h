#pragma once

#include "platform/core/component.h"
#include "platform/reflect/type_info.h"

namespace fps {

class Collider;

/// A body of water: a trigger collider on the same object marks its volume. While the main
/// camera is inside it the underwater effects run and the camera rig's `viewUnderwater` is set;
/// they stop, and the flag clears, when the camera comes out.
class WaterZone final : public Component {
public:
    bool isUnderwater = false;  ///< the underwater effects are running

    static void Describe(Builder<WaterZone>& type);

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    void SetUnderwater(bool underwater);
    Ref<Collider> volume_;
};

}  // namespace fps
