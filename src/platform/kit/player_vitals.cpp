/*
 * Keeps the player's hit points within their range as damage and healing arrive, and at Awake
 * fills in an unset weapon holder from the weapon set found among the player's children.
 */
#include "platform/kit/player_vitals.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/kit/player_weapon_set.h"

namespace fps {

void PlayerVitals::Describe(Builder<PlayerVitals>& type) {
    type.Field("hitPoints", &PlayerVitals::hitPoints)
        .Field("maxHitPoints", &PlayerVitals::maxHitPoints, Limit::Above(0))
        .Field("weaponObj", &PlayerVitals::weaponObj)
        .Field("isAiming", &PlayerVitals::isAiming)
        .Field("isDetachedFromRoot", &PlayerVitals::isDetachedFromRoot)
        .Operation("ApplyDamage", &PlayerVitals::ApplyDamage)
        .Operation("HealPlayer", &PlayerVitals::HealPlayer);
}

void PlayerVitals::Awake() {
    // a player whose weapon holder was left unset still finds the weapons it carries
    if (!weaponObj) {
        if (PlayerWeaponSet* weapons = gameObject().GetComponentInChildren<PlayerWeaponSet>(true))
            weaponObj = &weapons->gameObject();
    }
}

void PlayerVitals::ApplyDamage(float damage) {
    if (damage <= 0) return;
    // Damage of 50 at 30 points leaves 0, not -20, and IsDead then holds.
    hitPoints = std::max(0.0f, hitPoints - damage);
}

void PlayerVitals::HealPlayer(float amount) {
    if (amount <= 0) return;
    // Healing 25 at 90 of 100 points gives 100; the rest is lost.
    hitPoints = std::min(maxHitPoints, hitPoints + amount);
}

}  // namespace fps
