// The bot's fighting: which weapon, when to reload, where to aim and when to pull the trigger,
// and the friends it calls along.
#include <algorithm>
#include <cmath>

#include "game/autoplay/auto_player.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/input/touch_input.h"
#include "platform/kit/player_weapon_set.h"

namespace fps {

namespace {

constexpr float kBodyRadius = 0.35f;           // metres: what the bot allows for a body's width
constexpr float kFireToleranceShare = 0.8f;    // of the body's half-width seen from the eye
constexpr float kNarrowestTolerance = 0.25f;   // degrees, however far the body stands
constexpr float kMeleeReachMargin = 0.4f;      // metres short of a blade's range it swings from
constexpr float kShortestMeleeReach = 0.6f;    // metres
constexpr float kSteadiestAim = 0.5f;          // share of the aim error a long hold keeps
constexpr float kSteadyingPerDecision = 0.8f;  // share of the aim error kept from one to the next
constexpr double kSettleSeconds = 1.0;         // of a level before it gives orders

// How near the sights must be to a body's centre, degrees, for the bot to take the shot (or
// press use on a friend): within most of its width as seen from `distance` metres.
float AimTolerance(float distance) {
    return std::max(kNarrowestTolerance,
                    glm::degrees(std::atan2(kBodyRadius, distance)) * kFireToleranceShare);
}

}  // namespace

void AutoPlayer::ChooseWeapon(const HudReading& hud, const Weapon* held) {
    if (!weaponSet || !held) return;
    if (!held->isMelee) {
        // the gun in hand is out of ammunition: on to the next weapon, towards a melee one
        if (hud.bulletsLeft == 0 && hud.reserveAmmo == 0 && !held->isReloading)
            Press(touch::kNextWeapon);
        return;
    }
    // a blade in hand: back to a gun with rounds in it (a box filled it), else the best blade
    float bestMelee = 0;
    bool loadedGun = false;
    for (const Ref<Weapon>& entry : weaponSet->weaponOrder) {
        const Weapon* weapon = entry.Get();
        if (!weapon || !weapon->isOwned) continue;
        if (weapon->isMelee) bestMelee = std::max(bestMelee, weapon->damage);
        if (!weapon->isMelee && weapon->bulletsLeft + weapon->ammo > 0) loadedGun = true;
    }
    if (loadedGun || held->damage < bestMelee) Press(touch::kNextWeapon);
}

bool AutoPlayer::RunningLow(const HudReading& hud, const Weapon* held) const {
    // fewer than two magazines left for the gun in hand, or only a blade to fight with
    if (!held) return false;
    if (held->isMelee) return true;
    if (hud.bulletsLeft < 0 || hud.reserveAmmo < 0) return false;
    return hud.bulletsLeft + hud.reserveAmmo < 2 * held->bulletsPerClip;
}

void AutoPlayer::ReloadWhenDry(const HudReading& hud, const Weapon* held) {
    // a dry magazine is no reason to wait anywhere: a person reloads where he stands, at once
    if (held && !held->isMelee && !held->isReloading && hud.bulletsLeft == 0 && hud.reserveAmmo > 0)
        Press(touch::kReload);
}

void AutoPlayer::AimAtBody(const Ref<GameObject>& body, Vec3 feet, float distance) {
    aimedAt_ = body;
    hasAimPoint_ = tracking_ = true;
    aimPoint_ = feet + Vec3(0, kChestHeight, 0);
    fireTolerance_ = AimTolerance(distance);
}

bool AutoPlayer::AimAndFire(const KnownEnemy& enemy, const Weapon* held, const ViewPose& view) {
    const double now = world().time().time;
    const Vec3 chest = enemy.position + Vec3(0, kChestHeight, 0);
    const float distance = math::Distance(view.eye, chest);
    const bool melee = held && held->isMelee;
    float reach = engageRange;
    if (held)
        reach = melee ? std::max(kShortestMeleeReach, held->range - kMeleeReachMargin)
                      : std::min(engageRange, held->range);

    // a fresh target is aimed at roughly; holding on it steadies the hand down to a part of
    // the error, and every decision the hand wavers anew within it
    if (aimedAt_.Get() != enemy.body.Get()) {
        steadiness_ = 1;
    } else {
        steadiness_ = std::max(kSteadiestAim, steadiness_ * kSteadyingPerDecision);
    }
    AimAtBody(enemy.body, enemy.position, distance);
    const float spread = aimErrorDegrees * steadiness_;
    aimOffset_ = {random_.Range(-spread, spread), random_.Range(-spread, spread)};
    const bool inReach = distance <= reach;
    wantFire_ = held && inReach && now - enemy.sightStartTime >= reactionTime;
    return inReach;
}

bool AutoPlayer::WasToldToFollow(const GameObject& friendBody) const {
    return std::any_of(toldToFollow_.begin(), toldToFollow_.end(),
                       [&](const Ref<GameObject>& told) { return told.Get() == &friendBody; });
}

void AutoPlayer::CommandFriends(const ViewPose& view) {
    // The use button toggles a friend between following and staying, so each friend the bot
    // sees is told once, as a player remembers whom he called; a press on one that takes no
    // orders does nothing, and it is not asked again.
    // a friend answers no order in the first moments of a level, so the bot takes the scene in
    // first, as a person does
    if (world().time().time - startTime_ < kSettleSeconds) return;
    std::erase_if(toldToFollow_, [](const Ref<GameObject>& told) { return !told.Get(); });
    const SeenFriend* nearest = nullptr;
    float nearestDistance = commandRange;
    for (const SeenFriend& seen : senses_.friendsInSight()) {
        const GameObject* body = seen.body.Get();
        if (!body || WasToldToFollow(*body)) continue;
        const float distance = math::Distance(view.eye, seen.position + Vec3(0, kChestHeight, 0));
        if (distance <= nearestDistance) {
            nearest = &seen;
            nearestDistance = distance;
        }
    }
    if (!nearest) return;
    mode = BotMode::Command;
    steadiness_ = 1;
    aimOffset_ = {};
    AimAtBody(nearest->body, nearest->position, nearestDistance);
    wantUse_ = true;
}

}  // namespace fps
