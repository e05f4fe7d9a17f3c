/*
 * Keeps one weapon object active at a time and passes the player's buttons on to it. Start, the
 * switch buttons and outside callers all go through SelectWeapon, which checks ownership before it
 * touches any object, so a refused choice leaves the held weapon in place. Ammunition, firing pace
 * and reload timing are left to the weapon itself.
 */
#include "platform/kit/player_weapon_set.h"

#include "platform/core/world.h"
#include "platform/log/log.h"

namespace fps {

void PlayerWeaponSet::Describe(Builder<PlayerWeaponSet>& type) {
    type.Field("weaponOrder", &PlayerWeaponSet::weaponOrder)
        .Field("firstWeapon", &PlayerWeaponSet::firstWeapon)
        .Field("currentWeapon", &PlayerWeaponSet::currentWeapon)
        .Field("isOffhandThrowing", &PlayerWeaponSet::isOffhandThrowing)
        .Field("fireButton", &PlayerWeaponSet::fireButton)
        .Field("reloadButton", &PlayerWeaponSet::reloadButton)
        .Field("nextWeaponButton", &PlayerWeaponSet::nextWeaponButton)
        .Field("previousWeaponButton", &PlayerWeaponSet::previousWeaponButton)
        .Operation("SelectWeapon", &PlayerWeaponSet::SelectWeapon)
        .Operation("NextWeapon", &PlayerWeaponSet::NextWeapon)
        .Operation("PreviousWeapon", &PlayerWeaponSet::PreviousWeapon);
}

void PlayerWeaponSet::Start() {
    // A value stored with the scene is dropped, so currentWeapon stays -1 unless a selection
    // succeeds.
    currentWeapon = -1;
    if (SelectWeapon(firstWeapon)) return;
    for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i) {
        if (SelectWeapon(i)) return;
    }
    // nothing to hold: every weapon stays put away
    for (const Ref<Weapon>& weapon : weaponOrder) {
        // Failed selections change no object, so weapons left active in the scene have to be
        // hidden here.
        if (weapon) weapon->gameObject().SetActive(false);
    }
    Log::Info("PlayerWeaponSet on '{}': the player owns no weapon", gameObject().Path());
}

void PlayerWeaponSet::Update() {
    Input& input = world().input();
    if (input.GetButtonDown(nextWeapon_.In(input, nextWeaponButton))) NextWeapon();
    if (input.GetButtonDown(previousWeapon_.In(input, previousWeaponButton))) PreviousWeapon();
    // Looked up after the switch buttons, so reload and fire in this frame go to the newly chosen
    // weapon.
    Weapon* held = CurrentWeapon();
    if (!held) return;
    if (input.GetButtonDown(reload_.In(input, reloadButton))) held->Reload();
    // Asked for every frame while the button is down; Weapon::Fire turns down calls that come
    // before fireRate has passed.
    if (input.GetButton(fire_.In(input, fireButton))) held->Fire();
}

bool PlayerWeaponSet::IsSelectable(int index) const {
    if (index < 0 || index >= static_cast<int>(weaponOrder.size())) return false;
    const Weapon* weapon = weaponOrder[static_cast<std::size_t>(index)].Get();
    return weapon && weapon->isOwned;
}

bool PlayerWeaponSet::SelectWeapon(int index) {
    if (!IsSelectable(index)) return false;
    for (int i = 0; i < static_cast<int>(weaponOrder.size()); ++i) {
        // Deactivating a weapon runs its OnDisable, which ends a reload under way.
        if (Weapon* weapon = weaponOrder[static_cast<std::size_t>(i)].Get())
            weapon->gameObject().SetActive(i == index);
    }
    currentWeapon = index;
    return true;
}

void PlayerWeaponSet::NextWeapon() {
    Cycle(1);
}

void PlayerWeaponSet::PreviousWeapon() {
    Cycle(-1);
}

void PlayerWeaponSet::Cycle(int step) {
    int count = static_cast<int>(weaponOrder.size());
    if (count == 0) return;
    // With nothing held, the start is chosen so that the first step lands on an end of the list:
    // forwards from -1 gives 0, backwards from 0 gives the last.
    int from = currentWeapon < 0 ? (step > 0 ? -1 : 0) : currentWeapon;
    for (int n = 1; n <= count; ++n) {
        // The remainder of a negative number is negative in C++, so count is added before the
        // second one: with three weapons, -1 becomes 2.
        int index = ((from + step * n) % count + count) % count;
        // Back at the held weapon, no other is selectable and it stays out.
        if (index == currentWeapon) return;
        if (SelectWeapon(index)) return;
    }
}

Weapon* PlayerWeaponSet::CurrentWeapon() const {
    // currentWeapon and the list are public and can be changed separately, so the index is checked
    // at each use.
    if (currentWeapon < 0 || currentWeapon >= static_cast<int>(weaponOrder.size())) return nullptr;
    return weaponOrder[static_cast<std::size_t>(currentWeapon)].Get();
}

}  // namespace fps
