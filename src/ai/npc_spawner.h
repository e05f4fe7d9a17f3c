#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/reflect/field_value.h"
#include "platform/reflect/type_info.h"

namespace fps {

class AI;
class WaypointGroup;

/// Makes NPCs from a template prefab at its own position and starts them: each new NPC is marked
/// `spawned`, hunts when the spawner hunts, patrols the spawner's route from its first waypoint
/// and runs to it (walkOnPatrol and standWatch off), then SpawnNPC runs. The spawner keeps the
/// NPCs it made until they die.
///
/// A level designer may also have it send NPCs by itself: each time it is enabled it waits
/// `spawnDelay` seconds of game time, then makes `spawnCount` NPCs, `spawnInterval` seconds
/// apart. A spawner that counts as one enemy of its level's group sends one (the level's count
/// falls at every NPC death, so a spawner that sends more ends the level with some alive).
class NPCSpawner final : public Component {
public:
    std::string npcPrefab;  ///< prefab file under content/, e.g. "prefabs/EnemySoldier.json"
    bool huntPlayer = false;
    Ref<WaypointGroup> patrolRoute;
    int firstWaypoint = 1;  ///< counted from 1
    std::vector<Ref<AI>> spawnedNpcs;
    int spawnCount = 0;        ///< NPCs it sends by itself once enabled; 0: only on call
    float spawnDelay = 0;      ///< seconds from its enable to the first
    float spawnInterval = 10;  ///< seconds between two it sends

    static void Describe(Builder<NPCSpawner>& type);

    /// Makes one NPC and starts it; logs and returns false when the prefab cannot be made or
    /// has no AI.
    bool SpawnNPC();
    /// The NPC is gone (its death, its destruction).
    void Forget(const AI& npc);
    int aliveCount() const;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    /// The NPC's entry as a scene file writes it: the template at the spawner's pose, inactive.
    FieldValue NpcEntry() const;
    void DropPrepared();
    Routine SendOverTime();

    // NPCs made with the level, out of the scene until sent, so that a spawn mid-fight parses
    // and allocates nothing; the first sent first. A template at fault is made (and said) at
    // the spawn, as before.
    std::vector<Ref<GameObject>> prepared_;
    std::string preparedPrefab_;         // the template they were made from
    std::size_t preparedOverrides_ = 0;  // the world's overrides they took
};

}  // namespace fps
