/*
 * Registers the gameplay component types in one call, each under a text name that equals its class
 * name. The caller supplies the registry, and nothing is kept here between calls.
 */
#include "gameplay/gameplay_types.h"

#include "gameplay/draw_gizmos.h"
#include "gameplay/enemy_manager.h"
#include "gameplay/game_master.h"
#include "gameplay/gun_lock_managemnt.h"
#include "gameplay/gunrotate.h"
#include "gameplay/health_pickup.h"
#include "gameplay/inventory.h"
#include "gameplay/level_start_point.h"
#include "gameplay/radar_m_on_off.h"
#include "gameplay/score_manager.h"
#include "gameplay/shown_with_group.h"
#include "gameplay/wayps.h"
#include "gameplay/weapon_unlock.h"
#include "platform/reflect/type_registry.h"

namespace fps {

// The names are plain strings that the compiler does not tie to the classes: renaming a class
// leaves its registered name as it was. A new component type needs a line of its own here and its
// header included above.
void RegisterGameplayTypes(TypeRegistry& registry) {
    registry.Register<ScoreManager>("ScoreManager");
    registry.Register<GameMaster>("GameMaster");
    registry.Register<RadarMOnOff>("RadarMOnOff");
    registry.Register<EnemyManager>("EnemyManager");
    registry.Register<LevelStartPoint>("LevelStartPoint");
    registry.Register<HealthPickup>("HealthPickup");
    registry.Register<wayps>("wayps");
    registry.Register<Inventory>("Inventory");
    registry.Register<DrawGizmos>("DrawGizmos");
    registry.Register<GunLockManagemnt>("GunLockManagemnt");
    registry.Register<Gunrotate>("Gunrotate");
    registry.Register<WeaponUnlock>("WeaponUnlock");
    registry.Register<ShownWithGroup>("ShownWithGroup");
}

}  // namespace fps
