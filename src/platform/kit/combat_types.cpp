/*
 * Binds the kit's combat components to the names by which the type registry knows them, in a
 * single call on the registry to fill.
 */
#include "platform/kit/combat_types.h"

#include "platform/kit/ammo_pickup.h"
#include "platform/kit/move_trigger.h"
#include "platform/kit/npc_health.h"
#include "platform/kit/player_vitals.h"
#include "platform/kit/player_weapon_set.h"
#include "platform/kit/use_action.h"
#include "platform/kit/waypoint_group.h"
#include "platform/kit/weapon.h"
#include "platform/reflect/type_registry.h"

namespace fps {

// Each string equals its class name. A new combat component needs its own line here to be
// registered by this call.
void RegisterKitCombatTypes(TypeRegistry& registry) {
    registry.Register<PlayerVitals>("PlayerVitals");
    registry.Register<PlayerWeaponSet>("PlayerWeaponSet");
    registry.Register<Weapon>("Weapon");
    registry.Register<NPCHealth>("NPCHealth");
    registry.Register<WaypointGroup>("WaypointGroup");
    registry.Register<UseAction>("UseAction");
    registry.Register<MoveTrigger>("MoveTrigger");
    registry.Register<AmmoPickup>("AmmoPickup");
}

}  // namespace fps
