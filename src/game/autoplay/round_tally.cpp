/*
 * Scores a round by comparing, once a frame, the weapons' shot times and the player's hit points
 * with those kept from the frame before. Start takes the first of these and hands the same start
 * time to `recorder_`, so it has to run before LateUpdate. LateUpdate then counts, and tells the
 * recorder of hits struck, damage, the fall and the frame's end, in that order.
 */
#include "game/autoplay/round_tally.h"

#include "gameplay/enemy_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/kit/npc_health.h"
#include "platform/kit/player_vitals.h"
#include "platform/kit/player_weapon_set.h"

namespace fps {

namespace {
// the gameplay controller's loss line: below these hit points, with enemies left, it is lost
constexpr float kLossHitPoints = 3.1f;
}  // namespace

void RoundTally::Describe(Builder<RoundTally>& type) {
    type.Field("shots", &RoundTally::shots)
        .Field("hits", &RoundTally::hits)
        .Field("kills", &RoundTally::kills)
        .Field("damageTaken", &RoundTally::damageTaken)
        .Field("startTime", &RoundTally::startTime)
        .Field("clearedTime", &RoundTally::clearedTime)
        .Field("downTime", &RoundTally::downTime)
        .Field("keepRecord", &RoundTally::keepRecord);
}

RoundTally::RoundTally() {
    // one time for each of the player's weapons
    constexpr std::size_t kWeaponsAtFirst = 16;
    lastShotTimes_.reserve(kWeaponsAtFirst);
    weapons_.Reserve(kWeaponsAtFirst);
}

void RoundTally::Start() {
    vitals_ = gameObject().GetComponent<PlayerVitals>();
    weaponSet_ = gameObject().GetComponentInChildren<PlayerWeaponSet>();
    enemies_ = world().FindObjectOfType<EnemyManager>();
    startTime = world().time().time;
    if (vitals_) lastHitPoints_ = vitals_->hitPoints;
    // An empty slot still gets a 0.0, so index i means the same slot here and in LateUpdate.
    if (weaponSet_) {
        for (const Ref<Weapon>& weapon : weaponSet_->weaponOrder)
            lastShotTimes_.push_back(weapon ? weapon->shootStartTime : 0.0);
    }
    recorder_.Begin(world(), vitals_, startTime);
}

void RoundTally::LateUpdate() {
    const double now = world().time().time;
    static const std::vector<Weapon*> kNoWeapons;
    const std::vector<Weapon*>& weapons =
        weaponSet_ ? weapons_.Of(world(), weaponSet_->weaponOrder) : kNoWeapons;
    for (std::size_t i = 0; i < weapons.size() && i < lastShotTimes_.size(); ++i) {
        const Weapon* weapon = weapons[i];
        // A shot shows only as a changed start time, so a weapon adds at most one shot a frame.
        if (!weapon || weapon->shootStartTime == lastShotTimes_[i]) continue;
        lastShotTimes_[i] = weapon->shootStartTime;
        ++shots;
        const GameObject* struck = weapon->lastHit().Get();
        const NPCHealth* npc = struck ? struck->GetComponentInParent<NPCHealth>() : nullptr;
        if (!npc) continue;
        ++hits;
        if (keepRecord) recorder_.PlayerStruck(*npc);
        if (npc->isDead) ++kills;
    }
    if (vitals_) {
        // Only falls are summed: 100, 80, 90, 70 over four frames gives 20 + 20 = 40, not the net
        // 30.
        if (vitals_->hitPoints < lastHitPoints_) {
            damageTaken += lastHitPoints_ - vitals_->hitPoints;
            if (keepRecord) recorder_.PlayerHurt(now);
        }
        lastHitPoints_ = vitals_->hitPoints;
    }
    // Read once, before either time is set: a frame that both clears the level and fells the
    // player sets both times, and the deciding frame still reaches EndFrame.
    const bool undecided = clearedTime < 0 && downTime < 0;
    if (undecided && enemies_ && enemies_->totalEnemy <= 0) clearedTime = now;
    if (undecided && vitals_ && vitals_->hitPoints < kLossHitPoints) {
        downTime = now;
        if (keepRecord) recorder_.PlayerDown(now);
    }
    // the end panels' slow motion is no part of the round
    if (undecided && keepRecord) recorder_.EndFrame(now, world().time().deltaTime, weapons);
}

// A clear wins over a fall when both are set; started at 2 and cleared at 50 gives 48.
double RoundTally::DecidedAfter() const {
    double end = clearedTime >= 0 ? clearedTime : downTime >= 0 ? downTime : world().time().time;
    return end - startTime;
}

}  // namespace fps
