/*
 * Turns the stored weapon choice into ownership flags and a starting weapon, then copies the held
 * weapon's ammunition to the screen each frame. Awake fills firstWeapon and _weapon before it
 * calls Switch, which reads both, and Update relies on the isOwned flags that Switch leaves.
 */
#include "gameplay/gun_lock_managemnt.h"

#include <string>

#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/prefs/preferences.h"

namespace fps {

void GunLockManagemnt::Describe(Builder<GunLockManagemnt>& type) {
    type.Field("WeaponObj", &GunLockManagemnt::WeaponObj)
        .Field("firstWeapon", &GunLockManagemnt::firstWeapon)
        .Field("_weapon", &GunLockManagemnt::_weapon)
        .Field("totalAmmo", &GunLockManagemnt::totalAmmo)
        .Field("bulletLeft", &GunLockManagemnt::bulletLeft)
        .Field("ammoText", &GunLockManagemnt::ammoText)
        .Operation("Switch", &GunLockManagemnt::Switch);
}

void GunLockManagemnt::Awake() {
    firstWeapon = world().FindObjectOfType<PlayerWeaponSet>();
    if (!firstWeapon) {
        Log::Error(
            "GunLockManagemnt on '{}': no player weapon set in the scene; the starting weapon is "
            "left as it is",
            gameObject().Path());
    }
    if (!ammoText) {
        Log::Error(
            "GunLockManagemnt on '{}': ammoText is not assigned; the ammunition is not shown",
            gameObject().Path());
    }
    _weapon = world().prefs().GetInt("currentWeapon");
    if (_weapon < 0 || _weapon >= static_cast<int>(WeaponObj.size())) {
        Log::Error(
            "GunLockManagemnt on '{}': the stored \"currentWeapon\" {} names none of the {} "
            "weapons; the player owns none of them",
            gameObject().Path(), _weapon, WeaponObj.size());
    }
    // Runs even with an index outside the list: no entry matches then, so isOwned is cleared on
    // all weapons present.
    Switch();
}

void GunLockManagemnt::Switch() {
    for (std::size_t i = 0; i < WeaponObj.size(); ++i) {
        Weapon* weapon = WeaponObj[i].Get();
        bool chosen = static_cast<int>(i) == _weapon;
        if (weapon) weapon->isOwned = chosen;
        if (chosen) {
            // Depends on the index alone, so an empty list entry still sets the starting weapon;
            // index 3 gives entry 5.
            if (PlayerWeaponSet* weapons = firstWeapon.Get())
                weapons->firstWeapon = _weapon + kWeaponSetOffset;
        }
    }
}

void GunLockManagemnt::Update() {
    for (const Ref<Weapon>& entry : WeaponObj) {
        const Weapon* weapon = entry.Get();
        // While the owned weapon is inactive, the text keeps its last numbers.
        if (!weapon || !weapon->isOwned || !weapon->gameObject().activeSelf()) continue;
        bulletLeft = weapon->bulletsLeft;
        totalAmmo = weapon->ammo;
        if (Text* text = ammoText.Get()) {
            text->text = std::to_string(bulletLeft) + "/" + std::to_string(totalAmmo);
            // The reserve alone decides the colour: "5/0" is red although five rounds are loaded.
            text->color = totalAmmo > 0 ? kAmmoLeftColor : kNoAmmoColor;
        }
    }
}

}  // namespace fps
