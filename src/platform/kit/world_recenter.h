#pragma once

#include "platform/core/component.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// Keeps a far-travelling player near the origin, where floats are precise: when the player
/// gets farther than `threshold` from the origin, every root object of the scene shifts back by
/// the player's position. The camera rig skips its follow smoothing just after a shift.
class WorldRecenter final : public Component {
public:
    float threshold = 1000;             ///< metres from the origin, > 0
    float lastRecenterTime = -1000000;  ///< game time of the last shift

    static void Describe(Builder<WorldRecenter>& type);

    void LateUpdate() override;
};

}  // namespace fps
