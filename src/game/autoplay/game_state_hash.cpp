#include "game/autoplay/game_state_hash.h"

#include <vector>

#include "ai/ai.h"
#include "ai/npc_gun.h"
#include "gameplay/enemy_manager.h"
#include "platform/core/world.h"
#include "platform/kit/camera_rig.h"
#include "platform/kit/npc_health.h"
#include "platform/kit/player_vitals.h"
#include "platform/kit/weapon.h"

namespace fps {

std::uint64_t HashGameState(World& world) {
    StateHash hash;
    hash.Add(world.time().frameCount);
    hash.Add(world.time().time);
    std::vector<AI*> npcs;
    world.FindObjectsOfType(npcs);
    hash.Add(npcs.size());
    for (const AI* npc : npcs) {
        hash.Add(npc->transform().position());
        hash.Add(npc->transform().rotation());
        if (const NPCHealth* health = npc->gameObject().GetComponent<NPCHealth>())
            hash.Add(health->hitPoints);
        if (const NPCGun* gun = npc->parts.gunComponent.Get()) hash.Add(gun->shotsFired);
    }
    if (const PlayerVitals* vitals = world.FindObjectOfType<PlayerVitals>()) {
        hash.Add(vitals->transform().position());
        hash.Add(vitals->hitPoints);
    }
    if (const CameraRig* rig = CameraRig::Main(world)) hash.Add(rig->transform().rotation());
    std::vector<Weapon*> weapons;
    world.FindObjectsOfType(weapons);
    for (const Weapon* weapon : weapons) {
        hash.Add(weapon->bulletsLeft);
        hash.Add(weapon->ammo);
    }
    if (const EnemyManager* enemies = world.FindObjectOfType<EnemyManager>())
        hash.Add(enemies->totalEnemy);
    Random next = world.random();  // a copy: the game's own draws stay as they were
    hash.Add(next.Value());
    return hash.value();
}

}  // namespace fps
