/*
 * Fires by casting one ray per shot and moves rounds between a reserve and a magazine. Fire checks
 * that the weapon may shoot, takes a round, stamps the time and calls Strike, which records the
 * shot and damages an NPC it meets. An empty magazine turns the shot into a reload while the
 * reserve lasts. Reloading runs as a routine over several frames, with isReloading shutting out
 * shots and further reloads until it ends.
 */
#include "platform/kit/weapon.h"

#include <algorithm>

#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/kit/camera_rig.h"
#include "platform/kit/npc_health.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/raycast_hit.h"

namespace fps {

void Weapon::Describe(Builder<Weapon>& type) {
    type.Field("isOwned", &Weapon::isOwned)
        .Field("isMelee", &Weapon::isMelee)
        .Field("isSilent", &Weapon::isSilent)
        .Field("bulletsPerClip", &Weapon::bulletsPerClip, Limit::AtLeast(0))
        .Field("bulletsLeft", &Weapon::bulletsLeft)
        .Field("ammo", &Weapon::ammo, Limit::AtLeast(0))
        .Field("maxAmmo", &Weapon::maxAmmo)
        .Field("fireRate", &Weapon::fireRate, Limit::Above(0))
        .Field("reloadTime", &Weapon::reloadTime, Limit::AtLeast(0))
        .Field("damage", &Weapon::damage)
        .Field("range", &Weapon::range)
        .Field("hitMask", &Weapon::hitMask)
        .ReadOnly("lastHit", &Weapon::lastHit)
        .Field("shootStartTime", &Weapon::shootStartTime)
        .Field("isReloading", &Weapon::isReloading)
        .Field("fireSnd", &Weapon::fireSnd)
        .Field("reloadSnd", &Weapon::reloadSnd)
        .Field("emptySnd", &Weapon::emptySnd)
        .Operation("Fire", &Weapon::Fire)
        .Operation("Reload", &Weapon::Reload)
        .Operation("AddAmmo", &Weapon::AddAmmo);
}

void Weapon::OnDisable() {
    // putting the weapon away stops its reload routine; the magazine stays as it was
    isReloading = false;
}

bool Weapon::Fire() {
    if (!isOwned || !isActiveAndEnabled() || isReloading) return false;
    double now = world().time().time;
    // shootStartTime moves only when a shot goes off, so refused calls do not lengthen the wait.
    if (now - shootStartTime < fireRate) return false;
    if (!isMelee) {
        if (bulletsLeft <= 0) {
            if (ammo > 0) {
                Reload();
            } else {
                PlaySound(emptySnd);
            }
            // The pull that starts a reload fires nothing; another call is needed once the
            // magazine is filled.
            return false;
        }
        --bulletsLeft;
    }
    shootStartTime = now;
    PlaySound(fireSnd);
    Strike();
    return true;
}

void Weapon::Strike() {
    // the view decides what is aimed at, so a shot goes where the crosshair is, in first and
    // third person alike; without a camera rig the weapon's own facing serves
    const CameraRig* rig = CameraRig::Main(world());
    const Transform& aim = rig ? rig->transform() : transform();
    RaycastHit hit;
    lastHit_ = nullptr;
    // The trace is first filled in as a miss that ends at full range with its normal facing back
    // to the shooter. A hit then overwrites the end point and normal.
    lastShot_ = ShotTrace{aim.position(), aim.position() + aim.forward() * range, -aim.forward(),
                          world().time().time};
    if (!world().physics().Raycast(aim.position(), aim.forward(), range, hitMask, &hit)) return;
    lastHit_ = hit.object;
    GameObject* struck = hit.object.Get();
    lastShot_.to = hit.point;
    lastShot_.normal = hit.normal;
    lastShot_.struck = true;
    lastShot_.struckBody =
        struck && (struck->layer() == layers::kNPC || struck->layer() == layers::kPlayer);
    // Health may sit above the struck collider, so the parents are searched too. Whatever has none
    // takes no damage but still counts as the last hit.
    if (NPCHealth* npc = struck ? struck->GetComponentInParent<NPCHealth>() : nullptr)
        npc->ApplyPlayerDamage(damage);
}

void Weapon::Reload() {
    if (isMelee || isReloading || !isActiveAndEnabled()) return;
    // A full magazine or an empty reserve would make the player wait for nothing.
    if (bulletsLeft >= bulletsPerClip || ammo <= 0) return;
    StartRoutine(ReloadRoutine());
}

Routine Weapon::ReloadRoutine() {
    isReloading = true;
    PlaySound(reloadSnd);
    co_await WaitSeconds{reloadTime};
    // Worked out after the wait, so rounds picked up meanwhile count, and a reload cut short moves
    // none. With 25 of 30 loaded, a reserve of 10 gives 5 and keeps 5; a reserve of 3 gives all 3.
    int moved = std::min(ammo, bulletsPerClip - bulletsLeft);
    bulletsLeft += moved;
    ammo -= moved;
    isReloading = false;
}

void Weapon::AddAmmo(int rounds) {
    // With a limit of 100, 20 rounds added to 90 give 100, while a reserve of 150 stays at 150.
    if (rounds <= 0) return;
    // a reserve already above the limit (set in the scene) is never cut down
    ammo = std::max(ammo, std::min(maxAmmo, ammo + rounds));
}

bool Weapon::IsSwinging() const {
    // A melee swing has no state of its own; it lasts as long as the pause before the next strike.
    return isMelee && world().time().time - shootStartTime < fireRate;
}

void Weapon::PlaySound(const AudioClip& sound) {
    if (!sound) return;
    if (AudioSource* source = gameObject().GetComponent<AudioSource>())
        source->PlayOneShot(sound, 1.0f);
}

}  // namespace fps
