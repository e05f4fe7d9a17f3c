#pragma once

#include "platform/core/component.h"
#include "platform/core/found_components.h"
#include "platform/reflect/type_info.h"

namespace fps {

class PlayerWalker;

/// Swings the weapon in a small figure of eight while the player walks, and lets it settle when
/// the player stops. Sits on the weapon object; the aim-down-sights component adds its offsets
/// to the weapon's place. The camera rig disables it in third person.
class GunSway final : public Component {
public:
    float sideAmount = 0.012f;   ///< metres at the widest swing
    float raiseAmount = 0.008f;  ///< metres
    float settleSpeed = 6;       ///< per second, back to rest when the player stops

    float localSide = 0;   ///< metres, right of the rest position
    float localRaise = 0;  ///< metres, above the rest position

    static void Describe(Builder<GunSway>& type);

    void Update() override;

private:
    float weight_ = 0;
    KeptComponent<PlayerWalker> walker_;  // the player's, read every frame
};

}  // namespace fps
