#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/kit/player_weapon_set.h"
#include "platform/kit/weapon.h"
#include "platform/reflect/type_info.h"
#include "platform/ui/text.h"

namespace fps {

/// The player's loadout in the gameplay scene: when created (before the weapon set starts) it
/// makes the weapon chosen on the weapon-selection screen the only owned one of the six and the
/// one held at start; each frame it shows the held weapon's rounds and reserve ("12/60"), yellow
/// while reserve is left and red when it is gone.
///
/// The weapon set holds the six selectable weapons from its third entry on, so selection index i
/// is weapon-set entry i + 2.
class GunLockManagemnt final : public Component {
public:
    static constexpr int kWeaponSetOffset = 2;

    std::vector<Ref<Weapon>> WeaponObj;  ///< pistol, shotgun, AK47, MP5, M4, sniper rifle
    Ref<PlayerWeaponSet> firstWeapon;    ///< found when the component is created
    int _weapon = 0;                     ///< the chosen weapon index, from "currentWeapon"
    int totalAmmo = 0;                   ///< reserve of the displayed weapon, last frame
    int bulletLeft = 0;                  ///< magazine of the displayed weapon, last frame
    Ref<Text> ammoText;

    static void Describe(Builder<GunLockManagemnt>& type);

    void Awake() override;
    void Update() override;

    /// Owns `_weapon` alone and makes it the weapon set's starting weapon; an index outside the
    /// list owns none and leaves the starting weapon as it was.
    void Switch();

    static constexpr Color kAmmoLeftColor{1, 0.9215686f, 0.0156863f, 1};
    static constexpr Color kNoAmmoColor{1, 0, 0, 1};
};

}  // namespace fps
