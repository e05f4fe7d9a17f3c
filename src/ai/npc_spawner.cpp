/*
 * Makes NPCs from a prefab and sends them into the scene. Awake builds a stock of them outside the
 * scene. SpawnNPC takes the oldest one, or instantiates a new one when the stock is empty, then
 * hands over the spawner's settings and activates it. OnEnable starts the timed sending, which
 * goes through the same SpawnNPC as a direct call. spawnedNpcs lists what was sent until Forget
 * removes it.
 */
#include "ai/npc_spawner.h"

#include <algorithm>

#include "ai/ai.h"
#include "platform/core/world.h"
#include "platform/kit/waypoint_group.h"
#include "platform/log/log.h"
#include "platform/reflect/field_value.h"
#include "platform/scene/scene_loader.h"
#include "platform/scene/scene_manager.h"

namespace fps {

void NPCSpawner::Describe(Builder<NPCSpawner>& type) {
    type.Field("npcPrefab", &NPCSpawner::npcPrefab)
        .Field("huntPlayer", &NPCSpawner::huntPlayer)
        .Field("patrolRoute", &NPCSpawner::patrolRoute)
        .Field("firstWaypoint", &NPCSpawner::firstWaypoint, Limit::AtLeast(1))
        .Field("spawnedNpcs", &NPCSpawner::spawnedNpcs)
        .Field("spawnCount", &NPCSpawner::spawnCount)
        .Field("spawnDelay", &NPCSpawner::spawnDelay)
        .Field("spawnInterval", &NPCSpawner::spawnInterval)
        .ReadOnly("aliveCount", &NPCSpawner::aliveCount)
        .Operation("SpawnNPC", &NPCSpawner::SpawnNPC);
}

void NPCSpawner::Awake() {
    // the NPCs it sends by itself, or the one a call will ask for
    const int count = npcPrefab.empty() ? 0 : std::max(spawnCount, 1);
    // Marks how many overrides existed at staging, so that SpawnNPC applies just the ones added
    // since.
    preparedOverrides_ = world().overrideCount();
    for (int i = 0; i < count; ++i) {
        std::string error;
        GameObject* npc =
            SceneLoader::Stage(world(), NpcEntry(), world().scenes().catalog().contentDir(), error);
        AI* ai = npc ? npc->GetComponent<AI>() : nullptr;
        if (!ai) {
            // its objects go at the frame's end, outside the scene's wake
            if (npc) world().Destroy(npc);
            // One failure ends the preparation without a message. SpawnNPC then tries to make the
            // NPC itself and logs the error if that fails too.
            break;
        }
        ai->PrepareWhileStaged();
        prepared_.emplace_back(npc);
    }
    // Kept so that SpawnNPC can tell when the prefab has changed and the stock no longer fits.
    preparedPrefab_ = npcPrefab;
    spawnedNpcs.reserve(spawnedNpcs.size() + static_cast<std::size_t>(count));
}

void NPCSpawner::OnEnable() {
    if (spawnCount > 0) StartRoutine(SendOverTime());
}

void NPCSpawner::OnDestroy() {
    DropPrepared();
}

void NPCSpawner::DropPrepared() {
    // never in the scene, they go with their spawner
    for (const Ref<GameObject>& npc : prepared_)
        world().Destroy(npc.Get());
    prepared_.clear();
}

// The delay comes before the first NPC and the interval between later ones: a delay of 2, an
// interval of 5 and a count of 3 send at 2, 7 and 12 s.
Routine NPCSpawner::SendOverTime() {
    co_await WaitSeconds{spawnDelay};
    for (int sent = 0; sent < spawnCount; ++sent) {
        if (sent > 0) co_await WaitSeconds{spawnInterval};
        // a template that cannot be made will not be made on a later try either
        if (!SpawnNPC()) co_return;
    }
}

// Describes the NPC for both ways of making it, staged in Awake or instantiated in SpawnNPC, so
// both start with the same prefab, name, pose and inactive state.
FieldValue NPCSpawner::NpcEntry() const {
    FieldValue entry;
    entry.kind = FieldValue::Kind::Object;
    const Vec3 at = transform().position();
    const Vec3 angles = transform().eulerAngles();
    FieldValue position, rotation;
    position.kind = rotation.kind = FieldValue::Kind::Array;
    for (int i = 0; i < 3; ++i) {
        position.items.push_back(FieldValue::Number(at[i]));
        rotation.items.push_back(FieldValue::Number(angles[i]));
    }
    // made inactive, so its enable sees the spawner's settings and leaves the start to us
    entry.members = {{"prefab", FieldValue::String(npcPrefab)},
                     {"name", FieldValue::String(gameObject().name() + " NPC")},
                     {"active", FieldValue::Bool(false)},
                     {"position", position},
                     {"rotation", rotation}};
    return entry;
}

// Returns false when no NPC with an AI could be made, which also ends SendOverTime.
bool NPCSpawner::SpawnNPC() {
    // a template changed since the level's load makes its NPCs anew
    if (npcPrefab != preparedPrefab_) DropPrepared();
    GameObject* npc = nullptr;
    // Skips prepared NPCs whose object has gone in the meantime; if none is left, a new one is
    // made below.
    while (!npc && !prepared_.empty()) {
        npc = prepared_.front().Get();
        prepared_.erase(prepared_.begin());
    }
    std::string error;
    if (npc) {
        // as if made now: named after the spawner, at its pose, with the overrides given since
        const std::string name = gameObject().name() + " NPC";
        if (npc->name() != name) npc->SetName(name);
        world().ApplyLaterOverrides(*npc, preparedOverrides_);
        // The pose is set after the overrides, so the spawner's present position and rotation win,
        // even if it has moved since Awake.
        npc->transform().SetLocalPosition(transform().position());
        npc->transform().SetLocalEulerAngles(transform().eulerAngles());
        GameObject* const roots[] = {npc};
        world().AddToScene(roots);
    } else {
        npc = SceneLoader::Instantiate(world(), NpcEntry(), world().scenes().catalog().contentDir(),
                                       error);
    }
    // Both ways meet here. The settings below are written while the NPC is still inactive, and
    // SetActive must stay after them so that its enable already sees them.
    AI* ai = npc ? npc->GetComponent<AI>() : nullptr;
    if (!ai) {
        Log::Error("NPCSpawner on '" + gameObject().Path() + "': cannot make an NPC from '" +
                   npcPrefab + "'" + (error.empty() ? ": it has no AI" : ": " + error));
        if (npc) world().Destroy(npc);
        return false;
    }
    ai->manager.spawnerComponent = this;
    // Can switch hunting on but never off, so a prefab that hunts by itself goes on doing so.
    if (huntPlayer) ai->huntPlayer = true;
    ai->spawned = true;
    ai->patrol.patrolRoute = patrolRoute;
    ai->patrol.firstWaypoint = firstWaypoint;
    // Makes the NPC run to its first waypoint; Patrol switches to walking on arrival.
    ai->patrol.walkOnPatrol = false;
    ai->standWatch = false;
    // Listed before it is activated and started, so that a Forget during either step finds the
    // entry.
    spawnedNpcs.emplace_back(ai);
    npc->SetActive(true);
    ai->SpawnNPC();
    return true;
}

// Also clears out entries whose NPC no longer exists, so the list does not fill up with dead
// references.
void NPCSpawner::Forget(const AI& npc) {
    std::erase_if(spawnedNpcs,
                  [&](const Ref<AI>& listed) { return !listed || listed.Get() == &npc; });
}

// Counts just the references that still lead to an NPC, so it can be lower than the list's size
// until the next Forget.
int NPCSpawner::aliveCount() const {
    return static_cast<int>(std::count_if(spawnedNpcs.begin(), spawnedNpcs.end(),
                                          [](const Ref<AI>& npc) { return bool(npc); }));
}

}  // namespace fps
