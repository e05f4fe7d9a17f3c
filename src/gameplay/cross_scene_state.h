#pragma once

#include "platform/core/class_wide_values.h"
#include "platform/core/world.h"

namespace fps {

/// Class-wide values of a game that cross between the front end and the gameplay scene. The
/// front end's classes own them by name (LockingManagementMountain::LevelNumberM,
/// GunManager::Gun, GunManager::Selected reach them here); the gameplay controller reads and
/// writes them too, so they sit below both. One per game, in its ClassWideValues.
struct CrossSceneState {
    int levelNumberM = 0;   ///< level index to play, 0 to 19
    int gun = 1;            ///< gun number recorded by the shop's equip buttons
    bool selected = false;  ///< set by the shop's equip buttons

    static CrossSceneState& Of(ClassWideValues& values) { return values.Get<CrossSceneState>(); }
    static CrossSceneState& Of(World& world) { return Of(world.classWide()); }
};

}  // namespace fps
