/*
 * Gathers what a round showed beyond its score: damage dealt, where the player was hit and died,
 * who killed it, when ammunition ran out and how long the bot spent in each mode. Begin ties the
 * recorder to a world and comes first; the Player methods then take events as they happen,
 * EndFrame samples the scene every frame, and Finish adds the counts read at the end. The steps
 * lean on each other: PlayerStruck measures against hit points that EndFrame stored, and
 * PlayerDown names the attacker that PlayerHurt remembered.
 */
#include "game/autoplay/round_record.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "ai/ai.h"
#include "ai/npc_gun.h"
#include "ai/npc_spawner.h"
#include "game/autoplay/auto_player.h"
#include "gameplay/cross_scene_state.h"
#include "gameplay/health_pickup.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/kit/move_trigger.h"
#include "platform/kit/npc_health.h"
#include "platform/kit/player_vitals.h"
#include "platform/kit/player_weapon_set.h"
#include "platform/kit/weapon.h"
#include "platform/scene/scene_catalog.h"
#include "platform/scene/scene_manager.h"

namespace fps {

// The last entry of kBotModes is the catch-all: the loop stops short of it, and an unlisted mode
// ends up there, as does the time of a player without a bot.
std::size_t BotModeIndex(const AutoPlayer& bot) {
    const std::string_view mode = BotModeName(bot.mode);
    for (std::size_t i = 0; i + 1 < kBotModes.size(); ++i) {
        if (kBotModes[i] == mode) return i;
    }
    return kBotModes.size() - 1;
}

namespace {

constexpr std::size_t kHitsKept = 256;  // hits taken a long fight records

// the NPC a shot came from: the object its AI sits on
GameObject* NpcOf(const Component& part) {
    const AI* ai = part.gameObject().GetComponentInParent<AI>();
    // Without an AI above it the part's own object stands in, so the result is never null.
    return ai ? &ai->gameObject() : &part.gameObject();
}

// Leaves out the height: the map's second coordinate is the world's z.
GroundPoint Ground(Vec3 position) {
    return {position.x, position.z};
}

// The prefab file a level's own entry named `name` was made from, searched in the level's file.
std::string PrefabInLevelFile(const nlohmann::json& node, const std::string& name) {
    if (node.is_object()) {
        auto entryName = node.find("name");
        auto prefab = node.find("prefab");
        if (entryName != node.end() && prefab != node.end() && *entryName == name &&
            prefab->is_string())
            return prefab->get<std::string>();
        // Depth first, and the first match wins. An entry with the right name but no prefab text
        // does not end the search; its children are still looked through.
        for (const auto& [key, child] : node.items()) {
            std::string found = PrefabInLevelFile(child, name);
            if (!found.empty()) return found;
        }
    } else if (node.is_array()) {
        for (const auto& child : node) {
            std::string found = PrefabInLevelFile(child, name);
            if (!found.empty()) return found;
        }
    }
    // Empty means "not found", which the callers above test before they go on to the next child.
    return {};
}

// "prefabs/EnemySoldier.json" as "EnemySoldier"
std::string PrefabStem(std::string path) {
    std::size_t slash = path.rfind('/');
    if (slash != std::string::npos) path.erase(0, slash + 1);
    if (path.ends_with(".json")) path.resize(path.size() - 5);
    return path;
}

}  // namespace

RoundRecorder::RoundRecorder() {
    // room up front, not in the fight's frames: a long fight takes a few hundred hits, and a
    // level's NPCs with its spawns (and its friends among them) are a few dozen
    constexpr std::size_t kNpcsKept = 64;
    // Both lists need the room, since RefreshScene swaps them each time.
    for (auto* list : {&npcs_, &refreshed_})
        list->reserve(kNpcsKept);
    friends_.reserve(kNpcsKept);
    record_.damagePositions.reserve(kHitsKept);
}

void RoundRecorder::Begin(World& world, PlayerVitals* vitals, double startTime) {
    world_ = &world;
    scene_.Forget();
    guns_.Forget();
    resolved_ = false;
    vitals_ = vitals;
    bot_ = vitals ? vitals->gameObject().GetComponent<AutoPlayer>() : nullptr;
    startTime_ = startTime;
    // Makes the first EndFrame at or after the start look the scene over at once.
    nextRefresh_ = startTime;
    // a fresh record that keeps the room made for the hits
    auto hits = std::move(record_.damagePositions);
    hits.clear();
    record_ = {};
    record_.damagePositions = std::move(hits);
}

// The pointer leads into npcs_ and holds only until RefreshScene swaps that list. Null means the
// body is not tracked.
float* RoundRecorder::TrackedHitPoints(const GameObject& body) {
    // by handle, with no look-up each: a live body's handle is the one a reference to it holds
    const Ref<GameObject> wanted(const_cast<GameObject*>(&body));
    if (wanted.IsNone()) return nullptr;
    for (TrackedNpc& npc : npcs_) {
        if (npc.body.SameHandle(wanted)) return &npc.hitPoints;
    }
    return nullptr;
}

void RoundRecorder::PlayerStruck(const NPCHealth& npc) {
    // the hit points it had at the last frame's end; an NPC not seen yet came in whole
    const float* tracked = TrackedHitPoints(npc.gameObject());
    const float before = tracked ? *tracked : npc.initialHitPoints;
    // Both floors matter: an NPC at 30 left at -20 adds 30, not 50, and a further hit on it adds
    // nothing rather than a negative amount.
    record_.damageDealt += std::max(0.0f, before - std::max(0.0f, npc.hitPoints));
    // Stored at once, for a second hit within the frame: 100 to 70 to 40 adds 30 and 30, where a
    // stale 100 would make the second 60.
    if (float* stored = TrackedHitPoints(npc.gameObject())) *stored = npc.hitPoints;
}

void RoundRecorder::PlayerHurt(double now) {
    if (!vitals_) return;
    // Negative means "not yet", so only the first hit sets the time.
    if (record_.firstDamageSeconds < 0) record_.firstDamageSeconds = now - startTime_;
    record_.damagePositions.push_back(Ground(vitals_->transform().position()));
    // the gun whose shot of this frame struck the player; searched only on such frames
    for (const NPCGun* gun : guns_.In(*world_)) {
        const GameObject* struck = gun->lastHit.Get();
        if (!struck || struck->GetComponentInParent<PlayerVitals>() != vitals_) continue;
        // What a gun last hit does not tell when, so its shot must also lie within 4 ms of now. If
        // several guns fit, the last one looked at is kept; if none does, the earlier attacker
        // stays.
        if (std::abs(static_cast<double>(gun->lastShotTime) - now) > 0.004) continue;
        GameObject* npc = NpcOf(*gun);
        lastAttacker_ = Ref<GameObject>(npc);
        attacked_ = true;
        // Copied now, because the NPC may have moved or be gone by the time the player dies.
        lastAttackerPosition_ = Ground(npc->transform().position());
    }
}

void RoundRecorder::PlayerDown(double) {
    // Only the first death counts; later calls leave place and killer as they were.
    if (!vitals_ || record_.died) return;
    record_.died = true;
    record_.deathPosition = vitals_->transform().position();
    if (attacked_) {
        const GameObject* killer = lastAttacker_.Get();
        // An attacker that no longer exists leaves the name empty, yet it still counts as known
        // and its stored position is used.
        record_.killer = killer ? KillerName(*killer) : std::string();
        record_.killerKnown = true;
        record_.killerPosition = lastAttackerPosition_;
    }
}

// Looks for the prefab first among what the spawners sent out, then in the level's own file. With
// "prefabs/EnemySoldier.json" and an object named "Guard" the answer is "EnemySoldier:Guard"; with
// no prefab found it is just "Guard".
std::string RoundRecorder::KillerName(const GameObject& npc) const {
    std::string prefab;
    std::vector<NPCSpawner*> spawners;
    world_->FindObjectsOfType(spawners, true);
    for (const NPCSpawner* spawner : spawners) {
        for (const Ref<AI>& sent : spawner->spawnedNpcs) {
            if (sent && &sent->gameObject() == &npc) prefab = spawner->npcPrefab;
        }
    }
    if (prefab.empty()) {
        char file[64];
        // The stored level number counts from 0, so 0 reads Level01.json.
        std::snprintf(file, sizeof file, "/prefabs/levels/Level%02d.json",
                      CrossSceneState::Of(*world_).levelNumberM + 1);
        std::ifstream in(world_->scenes().catalog().contentDir() + file);
        // Parsing without exceptions: a file that is missing or malformed gives a discarded value,
        // and the object's name alone is used.
        nlohmann::json level = nlohmann::json::parse(in, nullptr, false);
        if (!level.is_discarded()) prefab = PrefabInLevelFile(level, npc.name());
    }
    return prefab.empty() ? npc.name() : PrefabStem(prefab) + ":" + npc.name();
}

void RoundRecorder::RefreshScene() {
    scene_.Refresh(*world_);
    refreshed_.clear();
    for (NPCHealth* body : scene_.Of<NPCHealth>()) {
        const float* tracked = TrackedHitPoints(body->gameObject());
        // A body already tracked keeps its stored hit points; a new one starts with those it has
        // now.
        refreshed_.push_back({Ref<GameObject>(&body->gameObject()), Ref<NPCHealth>(body),
                              tracked ? *tracked : body->hitPoints});
    }
    // The old list's storage becomes the scratch list of the next refresh, so refreshing need not
    // allocate while the room suffices.
    npcs_.swap(refreshed_);
    for (const AI* agent : scene_.Of<AI>()) {
        if (agent->factionNum != 1) continue;
        GameObject* body = &agent->gameObject();
        // Friends are added but not rebuilt, which keeps each one's followed flag. A new one
        // starts with its present order, so a friend already following is not counted as ordered.
        auto known = std::find_if(friends_.begin(), friends_.end(),
                                  [body](const auto& entry) { return entry.body.Get() == body; });
        if (known == friends_.end())
            friends_.push_back({Ref<GameObject>(body), agent->orders.followPlayer});
    }
    // The new entries have no looked-up pointers yet, so ResolveTracked must run in full even if
    // the scene's epoch is unchanged.
    resolved_ = false;
}

void RoundRecorder::ResolveTracked() {
    // nothing is destroyed or given new parts while the scene stands, so last frame's answers hold
    if (resolved_ && world_->sceneEpoch() == resolvedEpoch_) return;
    for (TrackedNpc& npc : npcs_)
        npc.found = npc.health.Get();
    for (TrackedFriend& entry : friends_) {
        const GameObject* body = entry.body.Get();
        entry.found = body ? body->GetComponent<AI>() : nullptr;
    }
    resolvedEpoch_ = world_->sceneEpoch();
    resolved_ = true;
}

// The order matters: the refresh may replace the lists, resolving then fills their pointers, and
// only after that are the pointers read.
void RoundRecorder::EndFrame(double now, double frameSeconds, const std::vector<Weapon*>& weapons) {
    if (!world_) return;
    if (now >= nextRefresh_) {
        // Counted from now, so a long frame brings one refresh and not several to catch up.
        nextRefresh_ = now + 1;
        RefreshScene();
    }
    ResolveTracked();
    for (TrackedNpc& npc : npcs_) {
        if (const NPCHealth* health = npc.found) npc.hitPoints = health->hitPoints;
    }
    for (TrackedFriend& entry : friends_) {
        const AI* agent = entry.found;
        if (!agent) continue;
        // Counts the change from not following to following, and so must come before the flag is
        // updated: no, yes, yes, no, yes makes two orders.
        if (agent->orders.followPlayer && !entry.followed) ++record_.friendsOrdered;
        entry.followed = agent->orders.followPlayer;
    }
    // Set once: ammunition found later does not undo the time at which it first ran out.
    if (record_.ammoOutSeconds < 0) {
        bool anyGun = false, anyLoaded = false;
        for (const Weapon* weapon : weapons) {
            if (!weapon || !weapon->isOwned || weapon->isMelee) continue;
            anyGun = true;
            if (weapon->bulletsLeft > 0 || weapon->ammo > 0) anyLoaded = true;
        }
        // At least one owned gun is needed, or a player carrying only melee weapons would count as
        // out of ammunition.
        if (anyGun && !anyLoaded) record_.ammoOutSeconds = now - startTime_;
    }
    const std::size_t mode = bot_ ? BotModeIndex(*bot_) : kBotModes.size() - 1;
    // Each frame's time goes to exactly one mode, so the modes together add up to the time
    // EndFrame was given.
    record_.modeSeconds[mode] += frameSeconds;
}

// The counts are assigned, not added, so calling this again does not double them. Before Begin
// there is no world, and the record comes back as it stands.
const RoundRecord& RoundRecorder::Finish() {
    if (!world_) return record_;
    std::vector<HealthPickup*> packs;
    world_->FindObjectsOfType(packs, true);
    record_.healthPickups = static_cast<int>(
        std::count_if(packs.begin(), packs.end(), [](const HealthPickup* p) { return p->isUsed; }));
    std::vector<MoveTrigger*> triggers;
    world_->FindObjectsOfType(triggers, true);
    record_.triggersEntered = static_cast<int>(std::count_if(
        triggers.begin(), triggers.end(), [](const MoveTrigger* t) { return t->triggered; }));
    return record_;
}

}  // namespace fps
