/*
 * Fires an NPC's gun in bursts of raycast shots. Fire does the checks and starts Burst, which
 * calls ShootOnce for each round and runs ReloadRoutine when the magazine is empty. burst_ holds
 * whichever routine Fire started last, a burst or a reload. isReloading and lastShotTime decide
 * whether the next Fire is accepted.
 */
#include "ai/npc_gun.h"

#include <algorithm>

#include "ai/ai.h"
#include "platform/audio/audio_source.h"
#include "platform/core/scope_guard.h"
#include "platform/core/world.h"
#include "platform/kit/npc_health.h"
#include "platform/kit/player_vitals.h"
#include "platform/physics/physics_world.h"

namespace fps {

void NPCGun::Describe(Builder<NPCGun>& type) {
    type.Field("burstSize", &NPCGun::burstSize, Limit::AtLeast(1))
        .Field("burstExtra", &NPCGun::burstExtra, Limit::AtLeast(0))
        .Field("fireInterval", &NPCGun::fireInterval, Limit::Above(0))
        .Field("spread", &NPCGun::spread, Limit::AtLeast(0))
        .Field("damage", &NPCGun::damage)
        .Field("range", &NPCGun::range)
        .Field("bulletsPerClip", &NPCGun::bulletsPerClip, Limit::AtLeast(1))
        .Field("bulletsLeft", &NPCGun::bulletsLeft)
        .Field("reloadTime", &NPCGun::reloadTime, Limit::AtLeast(0))
        .Field("isReloading", &NPCGun::isReloading)
        .Field("hitMask", &NPCGun::hitMask)
        .Field("fireSnd", &NPCGun::fireSnd)
        .Field("fireVol", &NPCGun::fireVol)
        .Field("lastShotTime", &NPCGun::lastShotTime)
        .Field("shotsFired", &NPCGun::shotsFired)
        .Field("lastHit", &NPCGun::lastHit)
        .Operation("Fire", &NPCGun::Fire);
}

bool NPCGun::Fire() {
    AI* ai = gameObject().GetComponent<AI>();
    if (!ai || !isActiveAndEnabled() || isReloading) return false;
    float now = static_cast<float>(world().time().time);
    // lastShotTime starts at -16, so a gun can fire from game time zero.
    if (now < lastShotTime + fireInterval) return false;
    // An unfinished burst is replaced, so two bursts never overlap and fire at double rate.
    StopRoutine(burst_);
    if (bulletsLeft <= 0) {
        // an empty magazine (a reload cut short by a disable) is refilled, not fired
        burst_ = StartRoutine(ReloadRoutine());
        return false;
    }
    // The defaults give 3 to 5 shots. The clamps guarantee at least one shot and a valid random
    // range even if the fields hold values below their limits.
    int shots = std::max(1, burstSize) + world().random().Range(0, std::max(0, burstExtra) + 1);
    burst_ = StartRoutine(Burst(shots));
    return true;
}

// Asked before each shot of a burst, so the burst breaks off as soon as the target no longer
// qualifies.
bool NPCGun::TargetStillValid(const AI& ai) const {
    return ai.TargetIsPlayer() || ai.TargetIsLeanPoint() || ai.TargetIsLiveNPC();
}

Routine NPCGun::Burst(int shots) {
    for (int shot = 0; shot < shots; ++shot) {
        // Looked up again for each shot, because the AI may have gone while the routine slept.
        AI* ai = gameObject().GetComponent<AI>();
        if (!ai || !TargetStillValid(*ai)) co_return;
        ShootOnce(*ai);
        // Running dry drops the rest of the burst: 2 rounds left in a burst of 5 gives two shots
        // and then the reload.
        if (bulletsLeft <= 0) {
            co_await ReloadRoutine();
            co_return;
        }
        co_await WaitSeconds{fireInterval};
    }
}

Routine NPCGun::ReloadRoutine() {
    isReloading = true;
    // a reload stopped part-way (disable, death) must not leave the gun unable to fire
    ScopeGuard reloading([this] { isReloading = false; });
    co_await WaitSeconds{reloadTime};
    // Reached only after the full wait. A reload stopped earlier leaves the magazine empty, and
    // the next accepted Fire starts another.
    bulletsLeft = bulletsPerClip;
}

void NPCGun::ShootOnce(AI& ai) {
    World& w = world();
    lastShotTime = static_cast<float>(w.time().time);
    ++shotsFired;
    bulletsLeft = std::max(0, bulletsLeft - 1);
    if (fireSnd) {
        if (auto* source = gameObject().GetComponent<AudioSource>())
            source->PlayOneShot(fireSnd, fireVol);
    }

    Vec3 origin = ai.EyePosition();
    // Aims at the last seen position and not at the target itself, so a target that has moved
    // since can be missed.
    Vec3 aim = math::Normalized(ai.foe.lastVisibleTargetPosition - origin);
    // Covers a target position that coincides with the eye and so gives no direction.
    if (aim == Vec3(0.0f)) aim = transform().forward();
    // the spread turns the aim about the NPC's up and about the aim's own side
    float yaw = w.random().Range(-spread, spread);
    float pitch = w.random().Range(-spread, spread);
    Vec3 side = math::Normalized(glm::cross(math::kUp, aim));
    Quat turn = math::AngleAxis(yaw, math::kUp);
    // An aim straight up or down has no side axis, so the pitch is skipped.
    if (side != Vec3(0.0f)) turn = math::AngleAxis(pitch, side) * turn;
    Vec3 direction = turn * aim;

    w.physics().RaycastAll(origin, direction, range, hitMask, hits_);
    const RaycastHit* nearest = nullptr;
    // Looks for the smallest distance itself, so the order in which the hits arrive does not
    // matter.
    for (const RaycastHit& hit : hits_) {
        GameObject* struck = hit.object.Get();
        if (!struck) continue;
        // the shooter's own colliders are passed over
        if (struck->GetComponentInParent<AI>() == &ai) continue;
        if (!nearest || hit.distance < nearest->distance) nearest = &hit;
    }
    lastHit = nearest ? nearest->object : Ref<GameObject>();
    GameObject* struck = lastHit.Get();
    // A miss still gets an end point, 100 m along the shot at the default range. The last value,
    // struckBody, is filled in below once something was struck.
    lastShot_ = {origin,
                 nearest ? nearest->point : origin + direction * range,
                 nearest ? nearest->normal : math::kUp,
                 w.time().time,
                 struck != nullptr,
                 false};
    if (!struck) return;
    lastShot_.struckBody = struck->GetComponentInParent<PlayerVitals>() != nullptr ||
                           struck->GetComponentInParent<NPCHealth>() != nullptr;
    // The trace is complete before any damage is dealt, so whatever the hit sets off can already
    // read this shot from LastShot. Parents are searched because the struck collider may sit on a
    // child of the body.
    if (auto* vitals = struck->GetComponentInParent<PlayerVitals>()) {
        vitals->ApplyDamage(damage);
    } else if (auto* health = struck->GetComponentInParent<NPCHealth>()) {
        health->TakeHit({damage, DamageSource::NPC, &gameObject()});
    }
}

}  // namespace fps
