#include "ai/npc_spawner.h"

#include <algorithm>

#include "ai/ai.h"
#include "platform/core/world.h"
#include "platform/kit/waypoint_group.h"
#include "platform/log/log.h"
#include "platform/scene/scene_loader.h"

namespace fps {

void NPCSpawner::Describe(Builder<NPCSpawner>& type) {
    type.Field("npcPrefab", &NPCSpawner::npcPrefab)
        .Field("huntPlayer", &NPCSpawner::huntPlayer)
        .Field("patrolRoute", &NPCSpawner::patrolRoute)
        .Field("firstWaypoint", &NPCSpawner::firstWaypoint)
        .Field("spawnedNpcs", &NPCSpawner::spawnedNpcs)
        .ReadOnly("aliveCount", &NPCSpawner::aliveCount)
        .Operation("SpawnNPC", &NPCSpawner::SpawnNPC);
}

bool NPCSpawner::SpawnNPC() {
    std::string error;
    // made inactive, so its enable sees the spawner's settings and leaves the start to us
    GameObject* npc = SceneLoader::InstantiatePrefab(
        world(), npcPrefab, gameObject().name() + " NPC", transform().position(),
        transform().rotation(), false, error);
    AI* ai = npc ? npc->GetComponent<AI>() : nullptr;
    if (!ai) {
        Log::Error("NPCSpawner on '" + gameObject().Path() + "': cannot make an NPC from '" +
                   npcPrefab + "'" + (error.empty() ? ": it has no AI" : ": " + error));
        if (npc) world().Destroy(npc);
        return false;
    }
    ai->spawnerComponent = this;
    if (huntPlayer) ai->huntPlayer = true;
    ai->spawned = true;
    ai->patrolRoute = patrolRoute;
    ai->firstWaypoint = firstWaypoint;
    ai->walkOnPatrol = false;
    ai->standWatch = false;
    spawnedNpcs.emplace_back(ai);
    npc->SetActive(true);
    ai->SpawnNPC();
    return true;
}

void NPCSpawner::Forget(const AI& npc) {
    std::erase_if(spawnedNpcs,
                  [&](const Ref<AI>& listed) { return !listed || listed.Get() == &npc; });
}

int NPCSpawner::aliveCount() const {
    return static_cast<int>(std::count_if(spawnedNpcs.begin(), spawnedNpcs.end(),
                                          [](const Ref<AI>& npc) { return bool(npc); }));
}

}  // namespace fps
