#pragma once

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/kit/player_vitals.h"
#include "platform/kit/player_weapon_set.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// An ammunition box lying in the level: the first time the player comes within `radius`, every
/// gun the player owns gets `magazines` magazines more in reserve (up to what it can carry) and
/// the box disappears. A player whose guns are all full walks past it without using it up.
class AmmoPickup final : public Component {
public:
    Ref<PlayerVitals> player;        ///< found at start when left empty
    Ref<PlayerWeaponSet> weaponSet;  ///< the player's guns; found at start when left empty
    float radius = 1.5f;             ///< metres from the box's position to the player's
    int magazines = 3;               ///< magazines added to each owned gun's reserve, >= 0
    AudioClip pickupSnd;             ///< played on the box's audio source, when it has one
    bool isUsed = false;

    static void Describe(Builder<AmmoPickup>& type);

    void Start() override;
    void Update() override;

    /// Fills the reserves and hides the box; false when no gun could take any.
    bool PickUp();
};

}  // namespace fps
