/*
 * Checks the player's distance every frame until the box is used, then tops up each owned gun that
 * has room. PickUp is also registered as an operation and does no distance check, so it tests
 * isUsed again itself.
 */
#include "platform/kit/ammo_pickup.h"

#include "platform/core/world.h"
#include "platform/kit/pickup_use.h"
#include "platform/kit/weapon.h"
#include "platform/log/log.h"

namespace fps {

void AmmoPickup::Describe(Builder<AmmoPickup>& type) {
    type.Field("player", &AmmoPickup::player)
        .Field("weaponSet", &AmmoPickup::weaponSet)
        .Field("radius", &AmmoPickup::radius)
        .Field("magazines", &AmmoPickup::magazines)
        .Field("pickupSnd", &AmmoPickup::pickupSnd)
        .Field("isUsed", &AmmoPickup::isUsed)
        .Operation("PickUp", &AmmoPickup::PickUp);
}

void AmmoPickup::Start() {
    if (!player) player = world().FindObjectOfType<PlayerVitals>();
    if (!weaponSet) weaponSet = world().FindObjectOfType<PlayerWeaponSet>();
    if (!player || !weaponSet)
        Log::Error("AmmoPickup on '{}': no player with weapons to supply", gameObject().Path());
}

void AmmoPickup::Update() {
    if (!isUsed && PlayerWithin(*this, player.Get(), radius)) PickUp();
}

bool AmmoPickup::PickUp() {
    const PlayerWeaponSet* weapons = weaponSet.Get();
    if (isUsed || !weapons) return false;
    bool took = false;
    for (const Ref<Weapon>& entry : weapons->weaponOrder) {
        Weapon* gun = entry.Get();
        // Empty entries, guns not owned, melee weapons and full reserves are passed over. If that
        // leaves no gun, the box stays unused and Update tries again next frame.
        if (!gun || !gun->isOwned || gun->isMelee || gun->ammo >= gun->maxAmmo) continue;
        // With 3 magazines and 30 bullets a clip, this asks for 90 rounds.
        gun->AddAmmo(magazines * gun->bulletsPerClip);
        took = true;
    }
    if (!took) return false;
    isUsed = true;
    ShowPickupTaken(*this, pickupSnd);
    return true;
}

}  // namespace fps
