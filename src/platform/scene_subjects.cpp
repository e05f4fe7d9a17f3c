/*
 * One walk over the world's objects gathers what the window needs to draw and report: camera,
 * players, NPCs and the weapon in hand. FindSceneSubjects clears the result and fills it anew,
 * with helpers for the gait, the weapon and fields known only by their registered name. The result
 * holds pointers into the world, to transforms, bodies and shots, so it must not outlive the
 * objects it was filled from.
 */
#include "platform/scene_subjects.h"

#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/animation/animation.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/kit/aim_down_sights.h"
#include "platform/kit/camera_rig.h"
#include "platform/kit/faction.h"
#include "platform/kit/npc_health.h"
#include "platform/kit/player_vitals.h"
#include "platform/kit/weapon.h"
#include "platform/reflect/type_registry.h"
#include "platform/render/shot_trace.h"
#include "platform/window/scene_renderer.h"

namespace fps {

namespace {

// A Boolean field that one of the object's components registers under `name` (the AI's
// "followPlayer"): the window learns of the game's state without seeing its types.
bool BoolField(const World& world, const GameObject& object, std::string_view name, bool& value) {
    for (const auto& component : object.components()) {
        // typeid of a named reference: clang warns when the operand is a call to evaluate
        const Component& part = *component;
        // typeid on the reference yields the component's actual type, not Component, and that is
        // the type whose fields are searched.
        const TypeInfo* info = world.types().Find(std::type_index(typeid(part)));
        const FieldInfo* field = info ? info->FindField(name) : nullptr;
        if (!field) continue;
        // The field is read in its written form, so no type needs to be known here. The first
        // component that registers the name decides, and `value` stays untouched when none does.
        value = field->write(component.get()) == "true";
        return true;
    }
    return false;
}

SceneSubjects::Npc::Gait GaitOf(const GameObject& object) {
    using Gait = SceneSubjects::Npc::Gait;
    const Animation* animation = object.GetComponent<Animation>();
    if (!animation) return Gait::Unknown;
    // Run is tested before walk, so an object playing both clips, as in a blend from one to the
    // other, counts as running. An Animation playing neither counts as idle; only an object
    // without one is Unknown.
    if (animation->IsPlaying("run")) return Gait::Run;
    if (animation->IsPlaying("walk")) return Gait::Walk;
    return Gait::Idle;
}

SceneSubjects::Weapon DescribeWeapon(const Weapon& weapon) {
    // The aim fraction is not set here, because it belongs to the player's object and not to the
    // weapon; FindSceneSubjects adds it after the walk.
    SceneSubjects::Weapon out;
    out.isMelee = weapon.isMelee;
    out.range = weapon.range;
    out.shotTime = weapon.shootStartTime;
    out.name = weapon.gameObject().name();
    out.isReloading = weapon.isReloading;
    out.reloadTime = weapon.reloadTime;
    // the player's shots meet no body but NPCs'; a struck NPC that is gone has died of it
    // and made way for its dead body
    if (weapon.LastShot().struckBody) {
        const GameObject* struck = weapon.lastHit().Get();
        // The search goes up through the parents because the struck body may be a part of the NPC,
        // while the health sits higher up.
        const NPCHealth* npc = struck ? struck->GetComponentInParent<NPCHealth>() : nullptr;
        out.struckNpc = true;
        out.killedNpc = !npc || npc->hitPoints <= 0;
    }
    return out;
}

}  // namespace

void FindSceneSubjects(const World& world, SceneSubjects& out) {
    out.Clear();
    if (const CameraRig* rig = CameraRig::Main(world)) {
        out.camera = &rig->transform();
        out.thirdPerson = rig->thirdPersonActive;
    }
    // Kept aside during the walk because the weapon may be met before or after the player who aims
    // it.
    float aimFraction = 0;
    world.ForEachObject([&](const GameObject& object) {
        if (const PlayerVitals* player = object.GetComponent<PlayerVitals>()) {
            // The first player met supplies the hit points and the aim; further players add only
            // their transforms.
            if (out.players.empty()) {
                out.playerHitPoints = player->hitPoints;
                out.playerMaxHitPoints = player->maxHitPoints;
                if (const auto* sights = object.GetComponent<AimDownSights>())
                    aimFraction = sights->aimFraction;
            }
            out.players.push_back(&player->transform());
        }
        if (const NPCHealth* npc = object.GetComponent<NPCHealth>()) {
            const GameObject* body =
                npc->deadBodyName.empty() ? nullptr : object.FindChild(npc->deadBodyName);
            SceneSubjects::Npc& seen = out.npcs.emplace_back(
                SceneSubjects::Npc{&npc->transform(), npc->hitPoints > 0, npc->hitPoints, body});
            // the side an agent declares; else any component's designer field
            const FactionMember* member = object.GetComponent<FactionMember>();
            seen.faction = member ? member->Faction() : FactionOf(world, object);
            seen.hostile = faction::AreHostile(faction::kPlayerSide, seen.faction);
            seen.gait = GaitOf(object);
            if (const ShotSource* gun = object.GetComponent<ShotSource>())
                seen.shot = &gun->LastShot();
            bool following = false;
            // Having the field at all is what makes an NPC of faction 1 take orders; its value
            // only says whether it follows now. An NPC with followPlayer false therefore has
            // takesOrders true and following false.
            if (seen.faction == 1 && BoolField(world, object, "followPlayer", following)) {
                seen.takesOrders = true;
                seen.following = following;
            }
        }
        // The first weapon that is owned, active and enabled wins; later ones are passed over.
        if (const Weapon* weapon = object.GetComponent<Weapon>();
            weapon && !out.weapon && weapon->isOwned && weapon->isActiveAndEnabled())
            out.weapon = DescribeWeapon(*weapon);
        return false;
    });
    if (out.weapon) out.weapon->aimFraction = aimFraction;
}

}  // namespace fps
