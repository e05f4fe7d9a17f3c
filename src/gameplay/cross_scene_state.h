#pragma once

namespace fps {

/// Class-wide values that live for the whole process and cross between the front end and the
/// gameplay scene. The front end's classes own them by name (LockingManagementMountain::
/// LevelNumberM, GunManager::Gun, GunManager::Selected refer here); the gameplay controller
/// reads and writes them too, so they sit below both.
struct CrossSceneState {
    static inline int levelNumberM = 0;   ///< level index to play, 0 to 19
    static inline int gun = 1;            ///< gun number recorded by the shop's equip buttons
    static inline bool selected = false;  ///< set by the shop's equip buttons
};

}  // namespace fps
