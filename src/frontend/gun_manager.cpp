/*
 * Runs the weapon shop from a table of four offers, so that one Buy and one ShowOwnership serve
 * guns 2 to 5. Next and Previous only move CurrentWeapon; Update turns that index into the visible
 * model and panel, and turns the stored keys into lock, buy and equip states. Buy therefore
 * changes the balance and the key and leaves the buttons to Update. Gun numbers count from 1 but
 * the shown index from 0, and the equipped gun is kept in class-wide values, not in the
 * preferences.
 */
#include "frontend/gun_manager.h"

#include <array>
#include <string>

#include "frontend/optional_refs.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/scene_manager.h"

namespace fps {

namespace {
using Element = Ref<GameObject> GunManager::*;

/// One gun for sale: its price, the key that records it, and the objects of its panel.
struct Offer {
    int price;  ///< points
    const char* key;
    const char* previousKey;  ///< must be "True" before this gun can be bought
    Element lockText, buyButton, equipButton;
    Element success, notEnough;
    Element needsPrevious;  ///< null for gun 2, whose predecessor is free
};

// Row order matters: OfferOf finds a gun by position, so gun 2 must be row 0 and gun 5 row 3. Each
// previousKey repeats the key of the row above, which forces buying in order; the first row names
// "Gun1Locked", which Start sets.
constexpr std::array<Offer, 4> kOffers = {{
    {1000, "Gun2Locked", "Gun1Locked", &GunManager::LockText, &GunManager::BuyButton,
     &GunManager::EquipButton, &GunManager::Successfull, &GunManager::NotEnough, nullptr},
    {3000, "Gun3Locked", "Gun2Locked", &GunManager::LockTextG3, &GunManager::BuyButtonG3,
     &GunManager::EquipButtonG3, &GunManager::SuccessfullG3, &GunManager::NotEnoughG3,
     &GunManager::BuyR2Before},
    {5000, "Gun4Locked", "Gun3Locked", &GunManager::LockTextG4, &GunManager::BuyButtonG4,
     &GunManager::EquipButtonG4, &GunManager::SuccessfullG4, &GunManager::NotEnoughG4,
     &GunManager::BuyR3Before},
    {6000, "Gun5Locked", "Gun4Locked", &GunManager::LockTextG5, &GunManager::BuyButtonG5,
     &GunManager::EquipButtonG5, &GunManager::SuccessfullG5, &GunManager::NotEnoughG5,
     &GunManager::BuyR4Before},
}};

// Together with kLastGun this bounds the loop in Update, and kOffers needs one row for each gun in
// that range.
constexpr int kFirstGunForSale = 2;
constexpr int kLastGun = 5;
constexpr int kLastIndex = kLastGun - 1;  // the shop pages through five guns

// Turns a gun number into its row: gun 4 gives 4 - 2 = row 2, priced 5000. The caller must pass 2
// to 5, as the index is not checked.
const Offer& OfferOf(int gun) {
    return kOffers[static_cast<std::size_t>(gun - kFirstGunForSale)];
}

// Holds for the exact text "True" alone, so an absent key counts as not owned. Start also uses it
// for the sound and music choices.
bool IsOwned(const Preferences& prefs, const char* key) {
    return prefs.GetString(key) == "True";
}
}  // namespace

void GunManager::Describe(Builder<GunManager>& type) {
    type.Static("Gun", &GunManager::Gun)
        .Static("Selected", &GunManager::Selected)
        .Field("scoreManager", &GunManager::scoreManager)
        .Field("TotalScore", &GunManager::TotalScore)
        .Field("scoreText", &GunManager::scoreText)
        .Field("WeaponObject", &GunManager::WeaponObject)
        .Field("CurrentWeapon", &GunManager::CurrentWeapon)
        .Field("NoOfWeapon", &GunManager::NoOfWeapon)
        .Field("panels", &GunManager::panels)
        .Field("LockText", &GunManager::LockText)
        .Field("BuyButton", &GunManager::BuyButton)
        .Field("EquipButton", &GunManager::EquipButton)
        .Field("NotEnough", &GunManager::NotEnough)
        .Field("Successfull", &GunManager::Successfull)
        .Field("LockTextG3", &GunManager::LockTextG3)
        .Field("BuyButtonG3", &GunManager::BuyButtonG3)
        .Field("EquipButtonG3", &GunManager::EquipButtonG3)
        .Field("NotEnoughG3", &GunManager::NotEnoughG3)
        .Field("SuccessfullG3", &GunManager::SuccessfullG3)
        .Field("BuyR2Before", &GunManager::BuyR2Before)
        .Field("LockTextG4", &GunManager::LockTextG4)
        .Field("BuyButtonG4", &GunManager::BuyButtonG4)
        .Field("EquipButtonG4", &GunManager::EquipButtonG4)
        .Field("NotEnoughG4", &GunManager::NotEnoughG4)
        .Field("SuccessfullG4", &GunManager::SuccessfullG4)
        .Field("BuyR3Before", &GunManager::BuyR3Before)
        .Field("LockTextG5", &GunManager::LockTextG5)
        .Field("BuyButtonG5", &GunManager::BuyButtonG5)
        .Field("EquipButtonG5", &GunManager::EquipButtonG5)
        .Field("NotEnoughG5", &GunManager::NotEnoughG5)
        .Field("SuccessfullG5", &GunManager::SuccessfullG5)
        .Field("BuyR4Before", &GunManager::BuyR4Before)
        .Operation("Next", &GunManager::Next)
        .Operation("Previous", &GunManager::Previous)
        .Operation("BuyG2", &GunManager::BuyG2)
        .Operation("BuyG3", &GunManager::BuyG3)
        .Operation("BuyG4", &GunManager::BuyG4)
        .Operation("BuyG5", &GunManager::BuyG5)
        .Operation("GOne", &GunManager::GOne)
        .Operation("GTwo", &GunManager::GTwo)
        .Operation("GThree", &GunManager::GThree)
        .Operation("GFour", &GunManager::GFour)
        .Operation("GFive", &GunManager::GFive)
        .Operation("Back", &GunManager::Back)
        .Operation("MoreGames", &GunManager::MoreGames)
        .Operation("Rateus", &GunManager::Rateus);
}

void GunManager::Start() {
    CurrentWeapon = 0;
    NoOfWeapon = static_cast<int>(WeaponObject.size());
    // Restores normal game speed in case the previous scene left time stopped.
    world().time().timeScale = 1;
    scoreManager = world().FindObjectOfType<ScoreManager>(true);
    ReportMissing({{"a score keeper in the scene", bool(scoreManager)},
                   {"scoreText", bool(scoreText)},
                   {"a panel for each gun model", panels.size() >= WeaponObject.size()}});
    Preferences& prefs = world().prefs();
    // Without this key the first check in Buy would refuse gun 2.
    prefs.SetString("Gun1Locked", "True");
    AudioSource* music = gameObject().GetComponent<AudioSource>();
    if (!music) {
        Log::Error("GunManager on '{}' has no audio source for its music", gameObject().Path());
    } else if (IsOwned(prefs, "SoundOn") && IsOwned(prefs, "MusicOn")) {
        // Both choices must be "True"; this is decided once here and not followed in Update.
        music->Play();
    } else {
        music->Stop();
    }
}

void GunManager::Update() {
    if (world().input().GetKey("Escape")) world().scenes().LoadSceneAsync("MainMenu");
    // The model and the panel get the same index, which keeps them in step.
    SwitchWeapon(CurrentWeapon);
    SwitchPanel(CurrentWeapon);
    // Read through the static accessor and not through scoreManager, so the balance does not
    // depend on that reference being set.
    TotalScore = ScoreManager::score(world());
    if (Text* text = scoreText.Get()) text->text = std::to_string(TotalScore);
    for (int gun = kFirstGunForSale; gun <= kLastGun; ++gun)
        ShowOwnership(gun);
}

// The lock text and buy button go together and the equip button replaces them, so a gun never
// offers both buying and equipping.
void GunManager::ShowOwnership(int gun) {
    const Offer& offer = OfferOf(gun);
    bool owned = IsOwned(world().prefs(), offer.key);
    // The row holds a pointer to member; applying it to this shop gives the object that belongs to
    // the gun.
    SetShown(this->*offer.lockText, !owned);
    SetShown(this->*offer.buyButton, !owned);
    SetShown(this->*offer.equipButton, owned);
}

// Visits each model so that the one at index is shown and the others are hidden, whatever was
// shown before.
void GunManager::SwitchWeapon(int index) {
    for (int i = 0; i < NoOfWeapon; ++i)
        SetShown(ElementAt(WeaponObject, i), i == index);
}

void GunManager::SwitchPanel(int index) {
    // a scene with fewer panels than models simply has nothing to show for the others
    for (int i = 0; i < NoOfWeapon; ++i)
        SetShown(ElementAt(panels, i), i == index);
}

// Wraps at the end: 3 gives 4, and 4 gives 0.
void GunManager::Next() {
    CurrentWeapon = CurrentWeapon >= kLastIndex ? 0 : CurrentWeapon + 1;
}

// The reverse of Next: 1 gives 0, and 0 gives 4.
void GunManager::Previous() {
    CurrentWeapon = CurrentWeapon <= 0 ? kLastIndex : CurrentWeapon - 1;
}

// Checks the predecessor, then the balance, then the keeper, and the first failure returns before
// anything is charged or stored. With gun 2 owned and 4000 points, buying gun 3 charges 3000 and
// sets "Gun3Locked" to "True".
void GunManager::Buy(int gun) {
    const Offer& offer = OfferOf(gun);
    Preferences& prefs = world().prefs();
    if (!IsOwned(prefs, offer.previousKey)) {
        // The member pointer must be tested before it is applied, because the row of gun 2 holds
        // null; that refusal shows no message.
        if (offer.needsPrevious) SetShown(this->*offer.needsPrevious, true);
        return;
    }
    // A balance equal to the price is enough: exactly 1000 points buys gun 2.
    if (ScoreManager::score(world()) < offer.price) {
        SetShown(this->*offer.notEnough, true);
        return;
    }
    ScoreManager* keeper = scoreManager.Get();
    if (!keeper) {
        // without a score keeper the points could not be spent, so the gun is not handed over
        Log::Error("GunManager on '{}': no score keeper to buy gun {} with", gameObject().Path(),
                   gun);
        return;
    }
    SetShown(this->*offer.success, true);
    keeper->MinusScore(offer.price);
    prefs.SetString(offer.key, "True");
}

void GunManager::BuyG2() {
    Buy(2);
}

void GunManager::BuyG3() {
    Buy(3);
}

void GunManager::BuyG4() {
    Buy(4);
}

void GunManager::BuyG5() {
    Buy(5);
}

// Writes to the values shared across scenes, so the choice survives leaving the shop. It does not
// look at ownership itself and relies on ShowOwnership hiding the equip buttons of guns not yet
// bought.
void GunManager::Equip(int gun) {
    Gun(world().classWide()) = gun;
    Selected(world().classWide()) = true;
}

void GunManager::GOne() {
    Equip(1);
}

void GunManager::GTwo() {
    Equip(2);
}

void GunManager::GThree() {
    Equip(3);
}

void GunManager::GFour() {
    Equip(4);
}

void GunManager::GFive() {
    Equip(5);
}

void GunManager::Back() {
    // Clears only the flag; the gun number recorded by Equip stays as it was.
    Selected(world().classWide()) = false;
    world().scenes().LoadSceneAsync("MainMenu");
}

void GunManager::MoreGames() {}

void GunManager::Rateus() {}

}  // namespace fps
