#pragma once

#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace fps {

/// Who dealt a hit to an NPC. Only the player and other NPCs are attackers an NPC can turn on;
/// explosions and unknown causes hurt without making it pick anyone.
enum class DamageSource { Unknown, Player, NPC, Explosion };

/// One hit on an NPC, as the NPC health takes it.
struct NPCDamage {
    float amount = 0;  ///< hit points, > 0
    DamageSource source = DamageSource::Unknown;
    Ref<GameObject> attacker;  ///< the NPC that fired, for DamageSource::NPC; none otherwise
};

/// The behaviour of an NPC as its health sees it: the kit's NPC health finds it among the
/// components of its own object and tells it of hits and of the death, so the engine layer needs
/// nothing of the game's AI (the AI implements it).
class NPCBrain {
public:
    virtual ~NPCBrain() = default;
    /// The damage a hit really takes, before it is subtracted (a melee blow from behind).
    virtual float ScaleDamage(const NPCDamage& hit) const { return hit.amount; }
    /// A hit taken while alive; `hitPointsBefore` is what the NPC had before it, `initial` what
    /// it started the level with.
    virtual void OnHit(const NPCDamage& hit, float hitPointsBefore, float initial) = 0;
    /// The NPC has died: silence it, take it out of the registries, stop its agent and routines.
    virtual void OnDeath() = 0;
};

}  // namespace fps
