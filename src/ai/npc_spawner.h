#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/reflect/type_info.h"

namespace fps {

class AI;
class WaypointGroup;

/// Makes NPCs from a template prefab at its own position and starts them: each new NPC is marked
/// `spawned`, hunts when the spawner hunts, patrols the spawner's route from its first waypoint
/// and runs to it (walkOnPatrol and standWatch off), then SpawnNPC runs. The spawner keeps the
/// NPCs it made until they die.
class NPCSpawner final : public Component {
public:
    std::string npcPrefab;  ///< prefab file under content/, e.g. "prefabs/EnemySoldier.json"
    bool huntPlayer = false;
    Ref<WaypointGroup> patrolRoute;
    int firstWaypoint = 1;  ///< counted from 1
    std::vector<Ref<AI>> spawnedNpcs;

    static void Describe(Builder<NPCSpawner>& type);

    /// Makes one NPC and starts it; logs and returns false when the prefab cannot be made or
    /// has no AI.
    bool SpawnNPC();
    /// The NPC is gone (its death, its destruction).
    void Forget(const AI& npc);
    int aliveCount() const;
};

}  // namespace fps
