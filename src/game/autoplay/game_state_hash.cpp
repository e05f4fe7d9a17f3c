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
    return GameStateHasher(world)();
}

std::uint64_t GameStateHasher::operator()() {
    World& world = world_;
    if (foundAtEpoch_ != world.sceneEpoch()) {
        npcs_.clear();
        players_.clear();
        weapons_.clear();
        enemies_.clear();
        world.FindObjectsOfTypes(npcs_, players_, weapons_, enemies_);
        foundAtEpoch_ = world.sceneEpoch();
    }
    StateHash hash;
    hash.Add(world.time().frameCount);
    hash.Add(world.time().time);
    hash.Add(npcs_.size());
    for (const AI* npc : npcs_) {
        hash.Add(npc->transform().position());
        hash.Add(npc->transform().rotation());
        if (const NPCHealth* health = npc->gameObject().GetComponent<NPCHealth>())
            hash.Add(health->hitPoints);
        if (const NPCGun* gun = npc->parts.gunComponent.Get()) hash.Add(gun->shotsFired);
    }
    if (!players_.empty()) {
        hash.Add(players_.front()->transform().position());
        hash.Add(players_.front()->hitPoints);
    }
    if (const CameraRig* rig = CameraRig::Main(world)) hash.Add(rig->transform().rotation());
    for (const Weapon* weapon : weapons_) {
        hash.Add(weapon->bulletsLeft);
        hash.Add(weapon->ammo);
    }
    if (!enemies_.empty()) hash.Add(enemies_.front()->totalEnemy);
    Random next = world.random();  // a copy: the game's own draws stay as they were
    hash.Add(next.Value());
    return hash.value();
}

}  // namespace fps
