#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/kit/player_vitals.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// A health pack lying in the level: the first time the player comes within `radius` while
/// hurt, it restores the player's hit points to full and disappears. At full health the player
/// walks past it without using it up.
class HealthPickup final : public Component {
public:
    Ref<PlayerVitals> player;  ///< found at start when left empty
    float radius = 1.5f;       ///< metres from the pack's position to the player's
    AudioClip pickupSnd;       ///< played on the pack's audio source, when it has one
    bool isUsed = false;

    static void Describe(Builder<HealthPickup>& type);

    void Start() override;
    void Update() override;

    /// Restores the player's hit points and hides the pack; false when there was nothing to do.
    bool PickUp();
};

}  // namespace fps
