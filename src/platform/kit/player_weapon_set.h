#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/input/input.h"
#include "platform/kit/weapon.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// The player's weapons in their fixed order. At its start it takes out the weapon at
/// `firstWeapon` (or, when that one is not owned, the first owned one) and puts every other
/// away by hiding its object; switching does the same for the chosen weapon. While it is active
/// it fires and reloads the held weapon from the named touch-input buttons.
class PlayerWeaponSet final : public Component {
public:
    std::vector<Ref<Weapon>> weaponOrder;  ///< the ordered weapon list
    int firstWeapon = 0;                   ///< index into weaponOrder taken out at start
    int currentWeapon = -1;                ///< index of the held weapon; -1 while none is held
    bool isOffhandThrowing = false;        ///< an off-hand throw is under way
    std::string fireButton = "Fire";
    std::string reloadButton = "Reload";
    std::string nextWeaponButton = "Next Weapon";
    std::string previousWeaponButton = "Previous Weapon";

    static void Describe(Builder<PlayerWeaponSet>& type);

    void Start() override;
    void Update() override;

    /// Takes out the owned weapon at `index` and puts the others away; false (nothing changes)
    /// for an index outside the list, an empty entry or a weapon not owned.
    bool SelectWeapon(int index);
    /// The next (or previous) owned weapon in list order, wrapping round.
    void NextWeapon();
    void PreviousWeapon();
    /// The held weapon; null while none is held.
    Weapon* CurrentWeapon() const;

private:
    bool IsSelectable(int index) const;
    void Cycle(int step);
    // the places of the four buttons, read every frame
    Input::NamedButton fire_, reload_, nextWeapon_, previousWeapon_;
};

}  // namespace fps
