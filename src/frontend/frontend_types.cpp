/*
 * Registers the front end's component types with the type registry, so that each can be known by a
 * text name.
 */
#include "frontend/frontend_types.h"

#include "frontend/bonus.h"
#include "frontend/env_locking.h"
#include "frontend/gun_manager.h"
#include "frontend/load_splash.h"
#include "frontend/loading.h"
#include "frontend/locking_management_mountain.h"
#include "frontend/menu_manager.h"
#include "frontend/music_manager.h"
#include "frontend/scene_loading.h"
#include "frontend/setting_animation.h"
#include "frontend/weapon_switch.h"
#include "platform/reflect/type_registry.h"

namespace fps {

// Each string is separate from the C++ identifier beside it: renaming a class does not change its
// registered name unless the string is edited too.
void RegisterFrontendTypes(TypeRegistry& registry) {
    registry.Register<LoadSplash>("LoadSplash");
    // Lower case like the class itself; this loader and LoadSplash are two distinct types.
    registry.Register<loading>("loading");
    registry.Register<SceneLoading>("SceneLoading");
    registry.Register<LockingManagementMountain>("LockingManagementMountain");
    registry.Register<EnvLocking>("EnvLocking");
    registry.Register<MenuManager>("MenuManager");
    registry.Register<MusicManager>("MusicManager");
    registry.Register<SettingAnimation>("SettingAnimation");
    registry.Register<Bonus>("Bonus");
    registry.Register<WeaponSwitch>("WeaponSwitch");
    registry.Register<GunManager>("GunManager");
}

}  // namespace fps
