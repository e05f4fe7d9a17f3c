#include "platform/scene_subjects.h"

#include <vector>

#include "platform/core/world.h"
#include "platform/kit/camera_rig.h"
#include "platform/kit/npc_health.h"
#include "platform/kit/player_vitals.h"

namespace fps {

void FindSceneSubjects(const World& world, SceneSubjects& out) {
    out = {};
    if (const CameraRig* rig = CameraRig::Main(world)) out.camera = &rig->transform();
    std::vector<const PlayerVitals*> players;
    world.FindObjectsOfType(players);
    for (const PlayerVitals* player : players)
        out.players.push_back(&player->transform());
    std::vector<const NPCHealth*> npcs;
    world.FindObjectsOfType(npcs);
    for (const NPCHealth* npc : npcs)
        out.npcs.push_back({&npc->transform(), npc->hitPoints > 0});
}

}  // namespace fps
