#pragma once

#include <gtest/gtest.h>

#include "camera/camera_control.h"
#include "game/game_types.h"
#include "platform/animation/animation.h"
#include "platform/kit/aim_down_sights.h"
#include "platform/kit/gun_sway.h"
#include "platform/kit/input_mapper.h"
#include "platform/kit/mouse_look.h"
#include "platform/kit/player_vitals.h"
#include "platform/kit/player_walker.h"
#include "platform/kit/visible_body.h"
#include "platform/physics/collider.h"
#include "platform/render/mesh_renderer.h"
#include "support/boxes.h"
#include "support/test_world.h"

namespace fps::test {

/// The rig's scene, as small as it can be: a player at the origin with its vitals, walker,
/// sights, input mapper, weapon holder (with gun sway) and body (with its three renderers), and
/// the look pivot with the main camera under it. The walker and the sights are disabled, so a
/// test sets the state the rig reads (falling, sprinting, aiming...) by hand. Frames are 1/60 s.
class CameraScene {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    CameraScene() {
        RegisterGameTypes(env.types);
        player = env.Create("Player");
        vitals = player->AddComponent<PlayerVitals>();
        walker = player->AddComponent<PlayerWalker>();
        walker->SetEnabled(false);
        sights = player->AddComponent<AimDownSights>();
        sights->SetEnabled(false);
        input = player->AddComponent<InputMapper>();

        weapons = env.Create("Weapons", player);
        sway = weapons->AddComponent<GunSway>();
        vitals->weaponObj = weapons;

        GameObject* bodyObject = env.Create("Body", player);
        body = bodyObject->AddComponent<VisibleBody>();
        arms = AddRenderer(bodyObject, "Arms", ShadowCastingMode::Off);
        fullBody = AddRenderer(bodyObject, "FullBody", ShadowCastingMode::ShadowsOnly);
        bodyWeapon = AddRenderer(bodyObject, "BodyWeapon", ShadowCastingMode::ShadowsOnly);
        body->fpBodyMesh = arms;
        body->shadowBodyMesh = fullBody;
        body->weaponMesh = bodyWeapon;
        walker->bodyObj = bodyObject;

        pivot = env.Create("CameraPivot");
        look = pivot->AddComponent<MouseLook>();
        camera = env.Create("Main Camera", pivot);
        rig = camera->AddComponent<CameraControl>();
        rig->playerObj = player;
        animation = camera->AddComponent<Animation>();
    }

    void Frames(int count) { env.Step(count, kFrame); }
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }
    float Now() { return static_cast<float>(env.world().time().time); }

    void Press() { env.world().input().QueueButton("Toggle Camera", true); }
    void Release() { env.world().input().QueueButton("Toggle Camera", false); }
    void Tap() {
        Press();
        Frames(1);
        Release();
        Frames(1);
    }
    /// Third person, settled at the default zoom with the player idle.
    void SettleInThirdPerson() {
        Frames(61);  // past the first second's quick levelling
        Tap();
        Seconds(3);
    }

    BoxCollider* AddWall(Vec3 position, Vec3 size) {
        return &AddBox(env.world(), "Wall", position, size);
    }

    TestWorld env;
    GameObject* player = nullptr;
    PlayerVitals* vitals = nullptr;
    PlayerWalker* walker = nullptr;
    AimDownSights* sights = nullptr;
    InputMapper* input = nullptr;
    GameObject* weapons = nullptr;
    GunSway* sway = nullptr;
    VisibleBody* body = nullptr;
    MeshRenderer* arms = nullptr;
    MeshRenderer* fullBody = nullptr;
    MeshRenderer* bodyWeapon = nullptr;
    GameObject* pivot = nullptr;
    MouseLook* look = nullptr;
    GameObject* camera = nullptr;
    CameraControl* rig = nullptr;
    Animation* animation = nullptr;

private:
    MeshRenderer* AddRenderer(GameObject* parent, const char* name, ShadowCastingMode mode) {
        auto* renderer = env.Create(name, parent)->AddComponent<MeshRenderer>();
        renderer->shadowCastingMode = mode;
        return renderer;
    }
};

}  // namespace fps::test
