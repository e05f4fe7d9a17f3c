/*
 * Carries out the panels' buttons by setting the time scale, the mute flags and PanelName, or by
 * starting a scene load. No handler shows or hides a panel itself; that is left to the next
 * ShowPanelOfState. Ad calls are skipped when there is no ad manager, and the rest of the handler
 * still runs.
 */
#include "ads/ads_mgr.h"
#include "gameplay/cross_scene_state.h"
#include "gameplay/game_master.h"
#include "platform/app/application.h"
#include "platform/app/build_settings.h"
#include "platform/core/world.h"
#include "platform/scene/scene_manager.h"

namespace fps {

namespace {
constexpr float kFullHitPoints = 100;
}  // namespace

void GameMaster::PausedHere() {
    SetAllAudioMuted(true);
    SetTimeScale(0);
    PanelName = kPausePanel;
}

// Leaves PanelName alone, so the panel of the current state stays as it is behind the settings.
void GameMaster::SettingClicked() {
    SetTimeScale(0);
    SetAllAudioMuted(true);
}

void GameMaster::SettingBackClicked() {
    SetTimeScale(1);
    SetAllAudioMuted(false);
}

void GameMaster::Resume() {
    if (AdsMgr* ads = Ads()) {
        ads->RequestNativeInterstitialAd2({});
        ads->ClosePatchAd(ads->m_PatchAdParam1);
    }
    SetAllAudioMuted(false);
    // Changes the state only while the pause panel is really up, so a call from elsewhere cannot
    // leave an end panel.
    if (GameObject* pause = PausePanel.Get(); pause && pause->activeSelf())
        PanelName = kGamePlayPanel;
    SetTimeScale(1);
    // The sound is on again, so the next end panel has to mute it anew.
    togle = true;
}

void GameMaster::Restart() {
    if (AdsMgr* ads = Ads()) {
        ads->RequestNativeInterstitialAd2({});
        ads->ClosePatchAd(ads->m_PatchAdParam1);
    }
    EnableAllAudioListeners();
    SetTimeScale(1);
    ReloadThisScene();
}

void GameMaster::MenuBack() {
    if (AdsMgr* ads = Ads()) {
        ads->RequestNativeInterstitialAd2({});
        ads->ClosePatchAd(ads->m_PatchAdParam1);
    }
    EnableAllAudioListeners();
    SetTimeScale(1);
    CrossSceneState::Of(world()).selected = false;
    world().scenes().LoadSceneAsync("MainMenu");
}

void GameMaster::Next() {
    if (AdsMgr* ads = Ads()) {
        ads->RequestNativeInterstitialAd2({});
        ads->ClosePatchAd(ads->m_PatchAdParam1);
    }
    // A reference into the cross-scene state, hiding the member of the same name. It must change
    // before the reload, since the new scene's Start reads it.
    int& level = CrossSceneState::Of(world()).levelNumberM;
    // Wraps after the last level: 18 becomes 19, and 19 becomes 0.
    level = (level + 1) % kLevelCount;
    ReloadThisScene();
    SetTimeScale(1);
}

void GameMaster::OnGun() {
    SetTimeScale(1);
    world().scenes().LoadSceneAsync("Inventory");
}

void GameMaster::Continue() {
    SetTimeScale(1);
}

void GameMaster::GameOverResume() {
    PlayerVitals* player = PlayerHealth.Get();
    // Asks for the difference to full: at 2.5 hit points it heals 97.5, which also takes the
    // player out of the loss range.
    if (player) player->HealPlayer(kFullHitPoints - player->hitPoints);
    SetAllAudioMuted(true);
    SetTimeScale(1);
    if (GameObject* start = StartPoint.Get(); start && player) {
        player->transform().SetPosition(start->transform().position());
    } else if (!start) {
        ReportMissing("StartPoint");
    }
    if (GameObject* over = GameOverPanel.Get(); over && over->activeSelf())
        PanelName = kGamePlayPanel;
}

void GameMaster::RateUS() {
    OpenStorePage("storePages.rateGame");
}

void GameMaster::PromoGameOne() {
    OpenStorePage("storePages.promotedGame1");
}

void GameMaster::PromoGameTwo() {
    OpenStorePage("storePages.promotedGame2");
}

void GameMaster::PromoGameThree() {
    OpenStorePage("storePages.promotedGame3");
}

void GameMaster::ReloadThisScene() {
    SceneManager& scenes = world().scenes();
    scenes.LoadSceneAsync(scenes.activeSceneIndex());
}

// An empty setting opens nothing.
void GameMaster::OpenStorePage(const char* settingKey) {
    std::string address = world().settings().GetString(settingKey);
    if (!address.empty()) world().application().OpenURL(address);
}

}  // namespace fps
