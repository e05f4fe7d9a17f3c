/*
 * Shows either the locked or the unlocked object for each of two environments. Start only reports
 * unset references; Update then reads both preferences each frame, so a change made while the
 * screen is open appears without a reload.
 */
#include "frontend/env_locking.h"

#include "frontend/optional_refs.h"
#include "platform/core/world.h"
#include "platform/prefs/preferences.h"

namespace fps {

void EnvLocking::Describe(Builder<EnvLocking>& type) {
    type.Field("JungleLocked", &EnvLocking::JungleLocked)
        .Field("JungleUnlocked", &EnvLocking::JungleUnlocked)
        .Field("MountLocked", &EnvLocking::MountLocked)
        .Field("MountUnlocked", &EnvLocking::MountUnlocked);
}

void EnvLocking::Start() {
    ReportMissing({{"JungleLocked", bool(JungleLocked)},
                   {"JungleUnlocked", bool(JungleUnlocked)},
                   {"MountLocked", bool(MountLocked)},
                   {"MountUnlocked", bool(MountUnlocked)}});
}

void EnvLocking::Update() {
    const Preferences& prefs = world().prefs();
    // Only exactly 1 unlocks; 0 or 2, for example, leaves the locked object shown.
    bool jungle = prefs.GetInt("JungleLevels") == 1;
    SetShown(JungleLocked, !jungle);
    SetShown(JungleUnlocked, jungle);
    bool mountain = prefs.GetInt("MountLevels") == 1;
    SetShown(MountLocked, !mountain);
    SetShown(MountUnlocked, mountain);
}

}  // namespace fps
