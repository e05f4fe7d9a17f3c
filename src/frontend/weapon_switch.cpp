/*
 * Drives weapon selection from one index, currentWeapon, which the stepping operations change and
 * Play stores. Start counts the models and shows the chosen one; after that a step swaps models at
 * once, while Update refreshes the arrows and the stats from the index every frame. Models come
 * from the scene's list and stats from a fixed table, so position in both must mean the same
 * weapon.
 */
#include "frontend/weapon_switch.h"

#include <array>

#include "frontend/ad_requests.h"
#include "frontend/optional_refs.h"
#include "platform/core/world.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/scene_manager.h"

namespace fps {

namespace {
/// What the screen shows of each weapon; display values only, play does not read them.
struct WeaponStats {
    // Both pointers refer to string literals, so rows can be copied or referenced without owning
    // any text.
    const char* name;
    const char* ammo;
    float damage, critical, accuracy, ammoBar;  ///< bar values in [0, 1]
};

// Row order is a contract: the weapon index selects the row, and the OnPistol to OnSniper handlers
// pass fixed rows 0 to 5. Moving a row means changing those handlers and the scene's model order
// too. The ammunition bar is its own value and is not computed from the text beside it.
constexpr std::array<WeaponStats, 6> kWeaponTable = {{
    {"手枪", "100/300", 0.5f, 0.32f, 0.221f, 0.34f},
    {"霰弹枪", "300/300", 0.9f, 0.42f, 0.81f, 0.34f},
    {"AK47", "250/300", 0.6f, 0.62f, 0.51f, 0.44f},
    {"MP5", "280/300", 0.7f, 0.5f, 0.81f, 0.7f},
    {"M4", "230/300", 0.6f, 0.7f, 0.81f, 0.6f},
    {"狙击枪", "200/300", 1.0f, 0.9f, 0.71f, 0.6f},
}};

void SetBar(const Ref<Slider>& bar, float value) {
    if (Slider* slider = bar.Get()) slider->SetValue(value);
}

void SetText(const Ref<Text>& label, const char* text) {
    if (Text* target = label.Get()) target->text = text;
}
}  // namespace

void WeaponSwitch::Describe(Builder<WeaponSwitch>& type) {
    type.Field("weapons", &WeaponSwitch::weapons)
        .Field("currentWeapon", &WeaponSwitch::currentWeapon)
        .Field("totalWeapon", &WeaponSwitch::totalWeapon)
        .Field("damageSlider", &WeaponSwitch::damageSlider)
        .Field("criticalslider", &WeaponSwitch::criticalslider)
        .Field("accurateSlider", &WeaponSwitch::accurateSlider)
        .Field("ammoSlider", &WeaponSwitch::ammoSlider)
        .Field("gunName", &WeaponSwitch::gunName)
        .Field("AssaultValue", &WeaponSwitch::AssaultValue)
        .Field("nextBtn", &WeaponSwitch::nextBtn)
        .Field("preBtn", &WeaponSwitch::preBtn)
        .Operation("SwitchWeapon", &WeaponSwitch::SwitchWeapon)
        .Operation("nextWeapon", &WeaponSwitch::nextWeapon)
        .Operation("preWeapon", &WeaponSwitch::preWeapon)
        .Operation("Play", &WeaponSwitch::Play)
        .Operation("back", &WeaponSwitch::back)
        .Operation("MoreGames", &WeaponSwitch::MoreGames)
        .Operation("Rateus", &WeaponSwitch::Rateus)
        .Operation("OnPistol", &WeaponSwitch::OnPistol)
        .Operation("OnShortGun", &WeaponSwitch::OnShortGun)
        .Operation("OnAk47", &WeaponSwitch::OnAk47)
        .Operation("OnMP5", &WeaponSwitch::OnMP5)
        .Operation("OnM4", &WeaponSwitch::OnM4)
        .Operation("OnSniper", &WeaponSwitch::OnSniper);
}

void WeaponSwitch::Start() {
    ReportMissing({{"weapons", !weapons.empty()},
                   {"damageSlider", bool(damageSlider)},
                   {"criticalslider", bool(criticalslider)},
                   {"accurateSlider", bool(accurateSlider)},
                   {"ammoSlider", bool(ammoSlider)},
                   {"gunName", bool(gunName)},
                   {"AssaultValue", bool(AssaultValue)},
                   {"nextBtn", bool(nextBtn)},
                   {"preBtn", bool(preBtn)}});
    // The count must be set before SwitchWeapon, whose loop runs up to it. It replaces whatever
    // value the scene stored in the field.
    totalWeapon = static_cast<int>(weapons.size());
    SwitchWeapon(currentWeapon);
}

void WeaponSwitch::Update() {
    // With six weapons, index 0 hides the previous arrow and index 5 hides the next one, since 5 <
    // 5 is false.
    SetShown(nextBtn, currentWeapon < totalWeapon - 1);
    SetShown(preBtn, currentWeapon > 0);
    // The scene's list may be longer than the table. At index 6 the guard fails and the labels and
    // bars keep their last values.
    if (currentWeapon >= 0 && currentWeapon < static_cast<int>(kWeaponTable.size()))
        ShowStats(currentWeapon);
}

// Hides every model except the one at `index`, so an index outside the list hides them all. It
// leaves currentWeapon unchanged; callers update that themselves.
void WeaponSwitch::SwitchWeapon(int index) {
    for (int i = 0; i < totalWeapon; ++i)
        SetShown(ElementAt(weapons, i), i == index);
}

void WeaponSwitch::nextWeapon() {
    // The pre-increment matters: SwitchWeapon receives the new index, so going from 2 shows model
    // 3.
    if (currentWeapon < totalWeapon - 1) SwitchWeapon(++currentWeapon);
}

void WeaponSwitch::preWeapon() {
    if (currentWeapon > 0) SwitchWeapon(--currentWeapon);
}

void WeaponSwitch::Play() {
    RequestMenuInterstitial(world(), "WeaponSwitch.Play");
    // Stored before the load is requested, so the choice is already in the preferences when the
    // level starts.
    world().prefs().SetInt("currentWeapon", currentWeapon);
    world().scenes().LoadSceneAsync("GamePlay");
}

void WeaponSwitch::back() {
    RequestMenuInterstitial(world(), "WeaponSwitch.back");
    world().scenes().LoadSceneAsync("MainMenu");
}

void WeaponSwitch::MoreGames() {}

void WeaponSwitch::Rateus() {}

void WeaponSwitch::OnPistol() {
    ShowStats(0);
}

void WeaponSwitch::OnShortGun() {
    ShowStats(1);
}

void WeaponSwitch::OnAk47() {
    ShowStats(2);
}

void WeaponSwitch::OnMP5() {
    ShowStats(3);
}

void WeaponSwitch::OnM4() {
    ShowStats(4);
}

void WeaponSwitch::OnSniper() {
    ShowStats(5);
}

// The index is not checked here and must be 0 to 5; Update tests it first and the weapon handlers
// pass constants.
void WeaponSwitch::ShowStats(int index) {
    const WeaponStats& stats = kWeaponTable[static_cast<std::size_t>(index)];
    SetText(gunName, stats.name);
    SetText(AssaultValue, stats.ammo);
    SetBar(damageSlider, stats.damage);
    SetBar(criticalslider, stats.critical);
    SetBar(accurateSlider, stats.accuracy);
    SetBar(ammoSlider, stats.ammoBar);
}

}  // namespace fps
