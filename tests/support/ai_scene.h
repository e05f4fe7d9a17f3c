#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ai/ai.h"
#include "ai/npc_gun.h"
#include "ai/npc_registry.h"
#include "game/game_types.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/kit/npc_health.h"
#include "platform/kit/player_vitals.h"
#include "platform/kit/player_walker.h"
#include "platform/kit/player_weapon_set.h"
#include "platform/kit/waypoint_group.h"
#include "platform/kit/weapon.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/scene/scene_manager.h"
#include "support/test_world.h"

namespace fps::test {

/// A flat 80 m floor with a navigation surface and a 10 m wall across z = 10, the "NPC Manager",
/// the player at the origin facing +z (body on layer 11, lean point on 20, as the sight mask
/// expects) (walker disabled: tests set its stance by hand) with a
/// loud pistol and a silent knife, and the camera rig that names the player. NPCs are added in
/// code, set up before they wake. Frames are 1/60 s.
class AiScene {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    AiScene() {
        RegisterGameTypes(env.types);
        // the real catalog, so spawners and scripts find the NPC templates under prefabs/
        std::string error;
        EXPECT_TRUE(env.world().scenes().catalog().Load(FPS_CONTENT_DIR "/scenes.json", error))
            << error;
        env.AddScene("AiArena", kScene);
        env.Load("AiArena");
        player = env.world().Find("Player");
        walker = player->GetComponent<PlayerWalker>();
        vitals = player->GetComponent<PlayerVitals>();
        weapons = env.world().FindByPath("Player/Weapons")->GetComponent<PlayerWeaponSet>();
        pistol = env.world().FindByPath("Player/Weapons/Pistol")->GetComponent<Weapon>();
        knife = env.world().FindByPath("Player/Weapons/Knife")->GetComponent<Weapon>();
        registry = env.world().Find("NPC Manager")->GetComponent<NPCRegistry>();
        Frames(1);
    }

    /// An NPC at `position` facing `yaw` degrees, with the kit's parts in template order;
    /// `configure` sets its AI before it wakes.
    AI& AddNpc(const std::string& name, Vec3 position, float yaw = 0,
               const std::function<void(AI&)>& configure = {}) {
        GameObject* npc = env.Create(name);
        npc->SetActive(false);
        npc->SetLayer(layers::kNPC);
        npc->transform().SetPosition(position);
        npc->transform().SetEulerAngles({0, yaw, 0});
        auto* body = npc->AddComponent<CapsuleCollider>();
        body->radius = 0.4f;
        body->height = 1.8f;
        body->center = {0, 0.9f, 0};
        npc->AddComponent<NavMeshAgent>()->radius = 0.4f;
        npc->AddComponent<NPCHealth>();
        npc->AddComponent<NPCGun>()->hitMask = AI::kSightMask;
        AI* ai = npc->AddComponent<AI>();
        ai->eyeHeight = 1.6f;
        if (configure) configure(*ai);
        npc->SetActive(true);
        return *ai;
    }

    WaypointGroup& AddRoute(const std::string& name, std::initializer_list<Vec3> points) {
        GameObject* route = env.Create(name);
        route->SetActive(false);
        int i = 0;
        for (Vec3 point : points)
            env.Create("Waypoint" + std::to_string(++i), route)->transform().SetPosition(point);
        auto* group = route->AddComponent<WaypointGroup>();
        route->SetActive(true);
        return *group;
    }

    void Frames(int count) { env.Step(count, kFrame); }
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }
    float Now() { return static_cast<float>(env.world().time().time); }
    void PlacePlayer(Vec3 position) { player->transform().SetPosition(position); }

    TestWorld env;
    GameObject* player = nullptr;
    PlayerWalker* walker = nullptr;
    PlayerVitals* vitals = nullptr;
    PlayerWeaponSet* weapons = nullptr;
    Weapon* pistol = nullptr;
    Weapon* knife = nullptr;
    NPCRegistry* registry = nullptr;

private:
    static constexpr const char* kScene = R"({"objects": [
  {"name": "Level", "components": [{"type": "NavMeshSurface"}], "children": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [80, 1, 80]}]},
    {"name": "Wall", "position": [0, 1.5, 10], "components": [{"type": "BoxCollider", "size": [10, 3, 0.5]}]}
  ]},
  {"name": "NPC Manager", "components": [{"type": "NPCRegistry"}]},
  {"name": "Player", "layer": 11, "components": [
    {"type": "CapsuleCollider", "radius": 0.35, "height": 1.8, "center": [0, 0.9, 0]},
    {"type": "PlayerVitals", "weaponObj": "Player/Weapons"},
    {"type": "PlayerWalker", "enabled": false, "bodyCapsule": "Player:CapsuleCollider",
     "leanPoint": "Player/LeanPoint", "leanCollider": "Player/LeanPoint:SphereCollider"}
  ], "children": [
    {"name": "LeanPoint", "layer": 20, "position": [0, 1.55, 0], "components": [{"type": "SphereCollider", "radius": 0.2}]},
    {"name": "Weapons", "components": [{"type": "PlayerWeaponSet", "firstWeapon": 0,
      "weaponOrder": ["Player/Weapons/Pistol:Weapon", "Player/Weapons/Knife:Weapon"]}], "children": [
      {"name": "Pistol", "components": [{"type": "Weapon", "isOwned": true}]},
      {"name": "Knife", "components": [{"type": "Weapon", "isOwned": true, "isMelee": true, "isSilent": true, "range": 2}]}
    ]}
  ]},
  {"name": "CameraPivot", "components": [{"type": "MouseLook"}], "children": [
    {"name": "Main Camera", "components": [{"type": "CameraControl", "playerObj": "Player"}]}
  ]}
]})";
};

}  // namespace fps::test
