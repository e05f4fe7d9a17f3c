#pragma once

#include "platform/core/component.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// Turns a display model about its own up axis by a fixed step each frame (not scaled by time,
/// so it keeps turning while the game is frozen).
class Gunrotate final : public Component {
public:
    float speed = 0.2f;  ///< degrees per frame

    static void Describe(Builder<Gunrotate>& type) { type.Field("speed", &Gunrotate::speed); }

    void Update() override;
};

}  // namespace fps
