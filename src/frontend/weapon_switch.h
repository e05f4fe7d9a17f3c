#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/reflect/type_info.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace fps {

/// The weapon-selection screen: one weapon model at a time with its name, ammunition text and
/// four stat bars; next and previous step through the weapons without wrapping, and play
/// stores the weapon index under "currentWeapon" and starts the level.
class WeaponSwitch final : public Component {
public:
    std::vector<Ref<GameObject>> weapons;  ///< one display model per weapon, pistol first
    int currentWeapon = 0;                 ///< index of the weapon shown
    int totalWeapon = 0;                   ///< length of `weapons`, set at start
    Ref<Slider> damageSlider;
    Ref<Slider> criticalslider;
    Ref<Slider> accurateSlider;
    Ref<Slider> ammoSlider;
    Ref<Text> gunName;
    Ref<Text> AssaultValue;  ///< ammunition text
    Ref<GameObject> nextBtn;
    Ref<GameObject> preBtn;

    static void Describe(Builder<WeaponSwitch>& type);

    void Start() override;
    void Update() override;

    void SwitchWeapon(int index);
    void nextWeapon();
    void preWeapon();
    void Play();
    void back();
    void MoreGames();
    void Rateus();

    void OnPistol();
    void OnShortGun();
    void OnAk47();
    void OnMP5();
    void OnM4();
    void OnSniper();

private:
    /// Fills the name, the ammunition text and the bars from row `index` of the weapon table.
    void ShowStats(int index);
};

}  // namespace fps
