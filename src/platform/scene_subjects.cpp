#include "platform/scene_subjects.h"

#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/kit/camera_rig.h"
#include "platform/kit/npc_health.h"
#include "platform/kit/player_vitals.h"
#include "platform/kit/weapon.h"

namespace fps {

void FindSceneSubjects(const World& world, SceneSubjects& out) {
    out.Clear();
    if (const CameraRig* rig = CameraRig::Main(world)) {
        out.camera = &rig->transform();
        out.thirdPerson = rig->thirdPersonActive;
    }
    world.ForEachObject([&](const GameObject& object) {
        if (const PlayerVitals* player = object.GetComponent<PlayerVitals>())
            out.players.push_back(&player->transform());
        if (const NPCHealth* npc = object.GetComponent<NPCHealth>()) {
            const GameObject* body =
                npc->deadBodyName.empty() ? nullptr : object.FindChild(npc->deadBodyName);
            out.npcs.push_back({&npc->transform(), npc->hitPoints > 0, npc->hitPoints, body});
        }
        if (const Weapon* weapon = object.GetComponent<Weapon>();
            weapon && !out.weapon && weapon->isOwned && weapon->isActiveAndEnabled())
            out.weapon =
                SceneSubjects::Weapon{weapon->isMelee, weapon->range, weapon->shootStartTime};
        return false;
    });
}

}  // namespace fps
