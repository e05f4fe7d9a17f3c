/*
 * Tests the player's distance each frame and heals through PickUp, which is also registered as an
 * operation and therefore checks isUsed itself.
 */
#include "gameplay/health_pickup.h"

#include "platform/core/world.h"
#include "platform/kit/pickup_use.h"
#include "platform/log/log.h"

namespace fps {

void HealthPickup::Describe(Builder<HealthPickup>& type) {
    type.Field("player", &HealthPickup::player)
        .Field("radius", &HealthPickup::radius)
        .Field("pickupSnd", &HealthPickup::pickupSnd)
        .Field("isUsed", &HealthPickup::isUsed)
        .Operation("PickUp", &HealthPickup::PickUp);
}

void HealthPickup::Start() {
    if (!player) player = world().FindObjectOfType<PlayerVitals>();
    if (!player) Log::Error("HealthPickup on '{}': no player to heal", gameObject().Path());
}

void HealthPickup::Update() {
    if (!isUsed && PlayerWithin(*this, player.Get(), radius)) PickUp();
}

bool HealthPickup::PickUp() {
    PlayerVitals* vitals = player.Get();
    // Refuses before anything changes, so the pack stays usable and Update tries again in the next
    // frame.
    if (isUsed || !vitals || vitals->hitPoints >= vitals->maxHitPoints) return false;
    // Heals the difference: 40 of 100 hit points ask for 60.
    vitals->HealPlayer(vitals->maxHitPoints - vitals->hitPoints);
    isUsed = true;
    ShowPickupTaken(*this, pickupSnd);
    return true;
}

}  // namespace fps
