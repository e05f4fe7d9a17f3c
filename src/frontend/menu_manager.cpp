/*
 * Answers the main menu's buttons. Inventory and StopNativ both request an interstitial through
 * the shared helper, and only Inventory goes on to load a scene. Start resets the game speed, and
 * No touches the audio only when the sound and music preferences are both on.
 */
#include "frontend/menu_manager.h"

#include <vector>

#include "frontend/ad_requests.h"
#include "platform/app/application.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/prefs/preferences.h"
#include "platform/scene/scene_manager.h"

namespace fps {

void MenuManager::Describe(Builder<MenuManager>& type) {
    type.Field("escape", &MenuManager::escape)
        .Field("setting", &MenuManager::setting)
        .Field("Level", &MenuManager::Level)
        .Field("score", &MenuManager::score)
        .Operation("Inventory", &MenuManager::Inventory)
        .Operation("yes", &MenuManager::yes)
        .Operation("No", &MenuManager::No)
        .Operation("StopNativ", &MenuManager::StopNativ)
        .Operation("ShowNativ", &MenuManager::ShowNativ)
        .Operation("MoreGames", &MenuManager::MoreGames)
        .Operation("Rateus", &MenuManager::Rateus)
        .Operation("ShowStartapp", &MenuManager::ShowStartapp);
}

void MenuManager::Start() {
    // the screen that led here may have frozen the game (the end panels of a level)
    world().time().timeScale = 1;
}

void MenuManager::Inventory() {
    // The request comes first and nothing waits for its outcome, so the scene load follows whether
    // or not there is an ad manager.
    RequestMenuInterstitial(world(), "MenuManager.Inventory");
    world().scenes().LoadSceneAsync("Inventory");
}

void MenuManager::yes() {
    world().application().Quit();
}

void MenuManager::No() {
    const Preferences& prefs = world().prefs();
    // Both keys must read exactly "True"; an absent key also returns here and leaves the mute
    // state of the sources as it was.
    if (prefs.GetString("SoundOn") != "True" || prefs.GetString("MusicOn") != "True") return;
    std::vector<AudioSource*> sources;
    world().FindObjectsOfType(sources);
    for (AudioSource* source : sources)
        source->SetMute(false);
}

void MenuManager::StopNativ() {
    RequestMenuInterstitial(world(), "MenuManager.StopNativ");
}

void MenuManager::ShowNativ() {}

void MenuManager::MoreGames() {}

void MenuManager::Rateus() {}

void MenuManager::ShowStartapp() {}

void MenuManager::AdScore() {
    // The keeper comes from the scene reference and is not searched for, so an unset one is logged
    // and no points are given.
    if (ScoreManager* keeper = score.Get()) {
        keeper->AddScore(100);
    } else {
        Log::Error("MenuManager on '{}': no score keeper for AdScore", gameObject().Path());
    }
}

}  // namespace fps
