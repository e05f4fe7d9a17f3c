/*
 * Boils the running game down to one 64-bit number by feeding chosen values to a StateHash.
 * HashGameState uses a hasher for a single call, while a kept GameStateHasher reuses the
 * components it found. The order of the Add calls is part of the result, so reordering, adding or
 * dropping one changes the hashes, and they no longer match those taken before.
 */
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
    scene_.Refresh(world);
    const auto& npcs = scene_.Of<AI>();
    const auto& players = scene_.Of<PlayerVitals>();
    const auto& enemies = scene_.Of<EnemyManager>();
    StateHash hash;
    hash.Add(world.time().frameCount);
    hash.Add(world.time().time);
    // The count marks how many NPCs follow, so a missing one shows in the hash by itself.
    hash.Add(npcs.size());
    for (const AI* npc : npcs) {
        hash.Add(npc->transform().position());
        hash.Add(npc->transform().rotation());
        if (const NPCHealth* health = npc->gameObject().GetComponent<NPCHealth>())
            hash.Add(health->hitPoints);
        if (const NPCGun* gun = npc->parts.gunComponent.Get()) hash.Add(gun->shotsFired);
    }
    // Only the first player found is hashed; a scene without one, such as a menu, adds nothing
    // here.
    if (!players.empty()) {
        hash.Add(players.front()->transform().position());
        hash.Add(players.front()->hitPoints);
    }
    if (const CameraRig* rig = CameraRig::Main(world)) hash.Add(rig->transform().rotation());
    for (const Weapon* weapon : scene_.Of<Weapon>()) {
        hash.Add(weapon->bulletsLeft);
        hash.Add(weapon->ammo);
    }
    if (!enemies.empty()) hash.Add(enemies.front()->totalEnemy);
    Random next = world.random();  // a copy: the game's own draws stay as they were
    hash.Add(next.Value());
    return hash.value();
}

}  // namespace fps
