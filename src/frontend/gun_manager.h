#pragma once

#include <vector>

#include "gameplay/cross_scene_state.h"
#include "gameplay/score_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/reflect/type_info.h"
#include "platform/ui/text.h"

namespace fps {

/// The weapon shop: pages through five guns and sells guns 2 to 5, in order, for points. A
/// bought gun is "True" under "Gun2Locked" to "Gun5Locked" (the value means owned); gun 1 is
/// free. Plays its own music (the audio source on this object) when sound and music are on.
class GunManager final : public Component {
public:
    /// Gun number (1 to 5) recorded by the equip buttons; lives for the whole run.
    static int& Gun(ClassWideValues& values) { return CrossSceneState::Of(values).gun; }
    /// Set by the equip buttons, cleared by Back and by the gameplay controller's menu button.
    static bool& Selected(ClassWideValues& values) { return CrossSceneState::Of(values).selected; }

    Ref<ScoreManager> scoreManager;  ///< found at start
    int TotalScore = 0;              ///< the balance, copied each frame
    Ref<Text> scoreText;
    std::vector<Ref<GameObject>> WeaponObject;  ///< one model per gun, gun 1 first
    int CurrentWeapon = 0;                      ///< index of the gun shown, 0 to 4
    int NoOfWeapon = 0;                         ///< length of WeaponObject, set at start
    std::vector<Ref<GameObject>> panels;        ///< one panel per gun, as WeaponObject

    Ref<GameObject> LockText, BuyButton, EquipButton, NotEnough, Successfull;
    Ref<GameObject> LockTextG3, BuyButtonG3, EquipButtonG3, NotEnoughG3, SuccessfullG3, BuyR2Before;
    Ref<GameObject> LockTextG4, BuyButtonG4, EquipButtonG4, NotEnoughG4, SuccessfullG4, BuyR3Before;
    Ref<GameObject> LockTextG5, BuyButtonG5, EquipButtonG5, NotEnoughG5, SuccessfullG5, BuyR4Before;

    static void Describe(Builder<GunManager>& type);

    void Start() override;
    void Update() override;

    void Next();
    void Previous();
    void BuyG2();
    void BuyG3();
    void BuyG4();
    void BuyG5();
    void GOne();
    void GTwo();
    void GThree();
    void GFour();
    void GFive();
    void Back();
    void MoreGames();
    void Rateus();

private:
    void SwitchWeapon(int index);
    void SwitchPanel(int index);
    /// `gun` is 2 to 5, a row of the price table.
    void Buy(int gun);
    void Equip(int gun);
    void ShowOwnership(int gun);
};

}  // namespace fps
