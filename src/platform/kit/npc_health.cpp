/*
 * Takes hits on an NPC and carries out its death. Every hit goes through TakeHit, which lets the
 * brain scale it, subtracts it, reports it and, at 0 or below, picks one of two deaths. Both tell
 * the brain, stop the routines, move the dead body out and destroy the object last; `isDead` keeps
 * a second death from running after the first.
 */
#include "platform/kit/npc_health.h"

#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/log/log.h"

namespace fps {

void EnemyCounter::Announce(Component& counter) {
    counter.world().ListInRole(typeid(EnemyCounter), counter);
}

void NPCHealth::Describe(Builder<NPCHealth>& type) {
    type.Field("hitPoints", &NPCHealth::hitPoints, Limit::Above(0))
        .Field("initialHitPoints", &NPCHealth::initialHitPoints)
        .Field("enemyManager", &NPCHealth::enemyManager)
        .Field("useRagdoll", &NPCHealth::useRagdoll)
        .Field("deadBodyName", &NPCHealth::deadBodyName)
        .Field("dieSnd", &NPCHealth::dieSnd)
        .Field("isDead", &NPCHealth::isDead)
        .Operation("ApplyDamage", &NPCHealth::ApplyDamage)
        .Operation("ApplyPlayerDamage", &NPCHealth::ApplyPlayerDamage)
        .Operation("Die", &NPCHealth::Die)
        .Operation("RagDollDie", &NPCHealth::RagDollDie);
}

void NPCHealth::Awake() {
    initialHitPoints = hitPoints;
}

void NPCHealth::OnEnable() {
    if (!enemyManager) FindEnemyCounter();
}

void NPCHealth::FindEnemyCounter() {
    enemyManager = world().FindInRole(typeid(EnemyCounter));
}

NPCBrain* NPCHealth::Brain() const {
    for (const auto& component : gameObject().components()) {
        // A destroyed component can still be in the list, and it must not be told of hits.
        if (component->isDestroyed()) continue;
        if (auto* brain = dynamic_cast<NPCBrain*>(component.get())) return brain;
    }
    return nullptr;
}

void NPCHealth::TakeHit(const NPCDamage& hit) {
    // Written as a negated test so that a NaN amount is turned away too.
    if (isDead || !(hit.amount > 0)) return;
    NPCBrain* brain = Brain();
    float before = hitPoints;
    hitPoints -= brain ? brain->ScaleDamage(hit) : hit.amount;
    // The brain hears of the hit after the subtraction but before any death: with 20 points and an
    // unscaled hit of 30 it is given 20 while `hitPoints` is already -10.
    if (brain) brain->OnHit(hit, before, initialHitPoints);
    if (hitPoints > 0) return;
    if (useRagdoll) {
        RagDollDie();
    } else {
        Die();
    }
}

void NPCHealth::Die() {
    if (isDead) return;
    LowerEnemyCount();
    // Set before the brain is told, so a hit or death call made from OnDeath returns at once.
    isDead = true;
    TellBrainOfDeath();
    StopAllRoutines();
    ReplaceByDeadBody();
    world().Destroy(&gameObject());
}

void NPCHealth::RagDollDie() {
    if (isDead) return;
    isDead = true;
    TellBrainOfDeath();
    StopAllRoutines();
    // The body is moved out and activated first, so the death sound can play on a source that is
    // not destroyed with the NPC.
    GameObject* body = ReplaceByDeadBody();
    if (dieSnd) {
        AudioSource* source = body ? body->GetComponent<AudioSource>() : nullptr;
        if (!source) source = gameObject().GetComponent<AudioSource>();
        if (source) source->PlayOneShot(dieSnd, 1.0f);
    }
    LowerEnemyCount();
    world().Destroy(&gameObject());
}

void NPCHealth::TellBrainOfDeath() {
    if (NPCBrain* brain = Brain()) brain->OnDeath();
}

void NPCHealth::LowerEnemyCount() {
    // the count may have been set up after this NPC was enabled
    if (!enemyManager) FindEnemyCounter();
    // The reference is to a plain Component, so the cast gives null both for none and for one that
    // is no counter; the error is logged and the death goes on.
    auto* counter = dynamic_cast<EnemyCounter*>(enemyManager.Get());
    if (!counter) {
        Log::Error("NPCHealth on '{}': no enemy count to lower", gameObject().Path());
        return;
    }
    counter->LowerEnemyCount();
}

GameObject* NPCHealth::ReplaceByDeadBody() {
    GameObject* body = deadBodyName.empty() ? nullptr : gameObject().FindChild(deadBodyName);
    if (!body) return nullptr;
    // the body outlives the NPC: it leaves the NPC's object before that is destroyed
    body->SetParent(gameObject().parent(), true);
    body->SetActive(true);
    return body;
}

}  // namespace fps
