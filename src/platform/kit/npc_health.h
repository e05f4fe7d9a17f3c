#pragma once

#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/kit/npc_brain.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// What keeps a level's count of living enemies. The level set-up implements it; the kit only
/// knows it through this interface, so the engine layer needs nothing of the game. The
/// component that implements it lists itself when it wakes (`Announce`), where every NPC's
/// health finds it.
class EnemyCounter {
public:
    virtual ~EnemyCounter() = default;
    static void Announce(Component& counter);
    /// One enemy has died.
    virtual void LowerEnemyCount() = 0;
};

/// An NPC's hit points, damage and death. Every death lowers the level's enemy count by exactly
/// one, whichever way the NPC dies: the plain death lowers it first, the ragdoll death right
/// after its death sound. At death the NPC is replaced by its dead body (a child object named
/// `deadBodyName`, hidden until then), which stays where the NPC fell. The NPC's behaviour, when
/// its object carries one (an NPCBrain), hears of every hit and of the death.
class NPCHealth final : public Component {
public:
    float hitPoints = 100;         ///< > 0 while alive
    float initialHitPoints = 100;  ///< hit points when the NPC was created
    Ref<Component> enemyManager;   ///< the level's enemy count; found on enable when left empty
    bool useRagdoll = false;       ///< dies the ragdoll way
    std::string deadBodyName = "DeadBody";
    AudioClip dieSnd;  ///< played by the ragdoll death, on the dead body's audio source if any
    bool isDead = false;

    static void Describe(Builder<NPCHealth>& type);

    void Awake() override;
    void OnEnable() override;

    /// Takes hit points away; at 0 or below the NPC dies (the ragdoll way when `useRagdoll`).
    /// Does nothing to a dead NPC or for amounts of 0 or less. The brain may scale the hit first
    /// and is told of it before a death.
    void TakeHit(const NPCDamage& hit);
    /// A hit of unknown cause (scripts, falls).
    void ApplyDamage(float damage) { TakeHit({damage, DamageSource::Unknown, nullptr}); }
    /// A hit by the player's weapon.
    void ApplyPlayerDamage(float damage) { TakeHit({damage, DamageSource::Player, nullptr}); }
    /// The plain death; does nothing to an NPC that is already dead.
    void Die();
    /// The ragdoll death; does nothing to an NPC that is already dead.
    void RagDollDie();

private:
    void LowerEnemyCount();
    GameObject* ReplaceByDeadBody();
    void FindEnemyCounter();
    NPCBrain* Brain() const;
    void TellBrainOfDeath();
};

}  // namespace fps
