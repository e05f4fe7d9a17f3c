/*
 * Shows which of twenty levels are open and starts the chosen one. While the panel is visible,
 * Update checks the keys "ML2" to "ML20" and swaps each level's button and lock; a level handler
 * records the choice and loads "Inventory". Levels count from 1 in the handlers and keys, but from
 * 0 in the shared LevelNumberM.
 */
#include "frontend/locking_management_mountain.h"

#include <array>
#include <string>

#include "frontend/optional_refs.h"
#include "platform/core/world.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/scene_manager.h"

namespace fps {

namespace {
using Handler = void (LockingManagementMountain::*)();
// Must stay in level order, because Describe pairs entry level - 1 with the name "LoadLevel" plus
// the number; a swapped entry would start the wrong level.
constexpr std::array<Handler, LockingManagementMountain::kLevelCount> kLevelHandlers = {
    &LockingManagementMountain::LoadLevel1,  &LockingManagementMountain::LoadLevel2,
    &LockingManagementMountain::LoadLevel3,  &LockingManagementMountain::LoadLevel4,
    &LockingManagementMountain::LoadLevel5,  &LockingManagementMountain::LoadLevel6,
    &LockingManagementMountain::LoadLevel7,  &LockingManagementMountain::LoadLevel8,
    &LockingManagementMountain::LoadLevel9,  &LockingManagementMountain::LoadLevel10,
    &LockingManagementMountain::LoadLevel11, &LockingManagementMountain::LoadLevel12,
    &LockingManagementMountain::LoadLevel13, &LockingManagementMountain::LoadLevel14,
    &LockingManagementMountain::LoadLevel15, &LockingManagementMountain::LoadLevel16,
    &LockingManagementMountain::LoadLevel17, &LockingManagementMountain::LoadLevel18,
    &LockingManagementMountain::LoadLevel19, &LockingManagementMountain::LoadLevel20,
};

std::string UnlockKey(int level) {
    return "ML" + std::to_string(level);
}
}  // namespace

void LockingManagementMountain::Describe(Builder<LockingManagementMountain>& type) {
    type.Field("LevelSelection", &LockingManagementMountain::LevelSelection)
        .Field("LevelsNo", &LockingManagementMountain::LevelsNo)
        .Field("LevelLocked", &LockingManagementMountain::LevelLocked)
        .Static("LevelNumberM", &LockingManagementMountain::LevelNumberM)
        .Field("LoadingSplash", &LockingManagementMountain::LoadingSplash);
    for (int level = 1; level <= kLevelCount; ++level)
        type.Operation("LoadLevel" + std::to_string(level), kLevelHandlers[level - 1]);
}

void LockingManagementMountain::Start() {
    ReportMissing(
        {{"LevelSelection", bool(LevelSelection)},
         {"LoadingSplash", bool(LoadingSplash)},
         {"a button for each of the 20 levels", static_cast<int>(LevelsNo.size()) >= kLevelCount},
         {"a lock for each of levels 2 to 20",
          static_cast<int>(LevelLocked.size()) >= kLevelCount - 1}});
    SetShown(LoadingSplash, false);
    // Set on each start, so level 2 is open from the first visit; level 1 has no key check at all.
    world().prefs().SetInt(UnlockKey(2), 1);
}

void LockingManagementMountain::Update() {
    // While the panel is hidden the nineteen key lookups are skipped.
    if (!IsShown(LevelSelection)) return;
    // every level after the first follows its key, so finishing a level unlocks the next
    for (int level = 2; level <= kLevelCount; ++level)
        ShowLock(level);
}

// Needs level 2 or above, since the lock list begins at level 2: level 5 uses button element 4 and
// lock element 3.
void LockingManagementMountain::ShowLock(int level) {
    bool unlocked = world().prefs().GetInt(UnlockKey(level)) == 1;
    SetShown(ElementAt(LevelsNo, level - 1), unlocked);
    SetShown(ElementAt(LevelLocked, level - 2), !unlocked);
}

void LockingManagementMountain::LoadLevel(int level) {
    // Recorded before the load is requested, so the value is in place when the next scene starts;
    // level 7 is stored as 6.
    LevelNumberM(world().classWide()) = level - 1;
    SetShown(LoadingSplash, true);
    world().scenes().LoadSceneAsync("Inventory");
}

}  // namespace fps
