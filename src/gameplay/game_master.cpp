/*
 * Moves a level between its states by way of the text in PanelName. Update copies the hit points
 * and lets CheckLossAndWin start a delayed routine, then ShowPanelOfState acts on the state, so a
 * routine or button handler changes PanelName and the matching panel follows at the next pass. The
 * panels' own active flags double as the memory of the last frame, which is why ads are requested
 * before the panel is shown.
 */
#include "gameplay/game_master.h"

#include <cmath>
#include <string>
#include <vector>

#include "ads/ads_mgr.h"
#include "gameplay/cross_scene_state.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/prefs/preferences.h"

namespace fps {

namespace {
// Between the two limits neither check fires: at 4 hit points the level goes on, whatever the
// enemy count.
constexpr float kLossBelow = 3.1f;  // hit points; both thresholds are strict
constexpr float kWinAbove = 5.1f;
constexpr float kSlowMotionBeforeGameOver = 0.7f;
constexpr float kSlowMotionBeforeLevelComplete = 0.4f;
// Slow motion stretches this wait in real time: at a scale of 0.7 it takes about 2.9 seconds, at
// 0.4 it takes 5.
constexpr double kSwitchDelay = 2;  // seconds of game time
}  // namespace

void GameMaster::Describe(Builder<GameMaster>& type) {
    type.Field("GamePlayPanel", &GameMaster::GamePlayPanel)
        .Field("PausePanel", &GameMaster::PausePanel)
        .Field("GameOverPanel", &GameMaster::GameOverPanel)
        .Field("LevelCompletPanel", &GameMaster::LevelCompletPanel)
        .Field("LoadingSplash", &GameMaster::LoadingSplash)
        .Field("PanelName", &GameMaster::PanelName)
        .Field("_enemyManager", &GameMaster::_enemyManager)
        .Field("enemyLeft", &GameMaster::enemyLeft)
        .Field("WinNextBtn", &GameMaster::WinNextBtn)
        .Field("HealthText", &GameMaster::HealthText)
        .Field("healthimage", &GameMaster::healthimage)
        .Field("PlayerHealth", &GameMaster::PlayerHealth)
        .Field("health", &GameMaster::health)
        .Field("togle", &GameMaster::togle)
        .Field("StartPoint", &GameMaster::StartPoint)
        .Field("level", &GameMaster::level)
        .Operation("PausedHere", &GameMaster::PausedHere)
        .Operation("SettingClicked", &GameMaster::SettingClicked)
        .Operation("SettingBackClicked", &GameMaster::SettingBackClicked)
        .Operation("Resume", &GameMaster::Resume)
        .Operation("Restart", &GameMaster::Restart)
        .Operation("MenuBack", &GameMaster::MenuBack)
        .Operation("Next", &GameMaster::Next)
        .Operation("OnGun", &GameMaster::OnGun)
        .Operation("Continue", &GameMaster::Continue)
        .Operation("GameOverResume", &GameMaster::GameOverResume)
        .Operation("RateUS", &GameMaster::RateUS)
        .Operation("PromoGameOne", &GameMaster::PromoGameOne)
        .Operation("PromoGameTwo", &GameMaster::PromoGameTwo)
        .Operation("PromoGameThree", &GameMaster::PromoGameThree);
}

void GameMaster::Awake() {
    _enemyManager = world().FindObjectOfType<EnemyManager>();
    if (!_enemyManager) ReportMissing("an EnemyManager in the scene (the enemy count)");
    if (!PlayerHealth) Log::Info("Assign fps player script to game manager");
    if (AudioSource* music = gameObject().GetComponent<AudioSource>()) {
        // The setting is text and the match is exact: "true" in lower case stops the music.
        if (world().prefs().GetString("MusicOn") == "True") {
            music->Play();
        } else {
            music->Stop();
        }
    } else {
        ReportMissing("an AudioSource on its own object (the level music)");
    }
    // The scale belongs to the world's clock, not to this object, so a 0 or 0.4 left by an earlier
    // run has to be cleared here.
    SetTimeScale(1);
}

void GameMaster::Start() {
    // UnlockNextLevel works from this copy, so after Next has raised the cross-scene number the
    // finished level still unlocks its own successor.
    level = CrossSceneState::Of(world()).levelNumberM;
    PanelName = kGamePlayPanel;
    if (GameObject* splash = LoadingSplash.Get()) {
        splash->SetActive(false);
    } else {
        ReportMissing("LoadingSplash");
    }
    togle = true;
}

void GameMaster::Update() {
    if (PlayerVitals* player = PlayerHealth.Get()) {
        health = player->hitPoints;
        if (Image* bar = healthimage.Get()) {
            // The bar takes a fraction: 45 hit points give 0.45.
            bar->SetFillAmount(health / 100);
        } else {
            ReportMissing("healthimage");
        }
        if (Text* text = HealthText.Get()) {
            // Rounds down, so 45.9 hit points show as 45.
            text->text = std::to_string(static_cast<int>(std::floor(health)));
        } else {
            ReportMissing("HealthText");
        }
        CheckLossAndWin();
    }
    // Has to follow the checks: a loss or win that still holds sets slow motion again in each
    // frame, and the end panel's branch then puts the scale back to 0 within the same frame.
    ShowPanelOfState();
}

void GameMaster::CheckLossAndWin() {
    EnemyManager* enemies = _enemyManager.Get();
    if (!enemies) return;
    // LowerEnemyCount has no floor, so the win test accepts a count below zero as well as zero.
    int left = enemies->totalEnemy;
    // One switch of each kind at a time, and none once its panel is up: switches started in
    // every frame of the slow motion would pile up and, after a revive, bring the game-over
    // panel straight back.
    if (health < kLossBelow && left >= 1) {
        SetTimeScale(kSlowMotionBeforeGameOver);
        if (PanelName != kGameOverPanel && !IsRoutineRunning(pendingGameOver_))
            pendingGameOver_ = StartRoutine(WaitFroWhileOver());
    } else if (left <= 0 && health > kWinAbove) {
        if (PanelName != kLevelCompletPanel && !IsRoutineRunning(pendingLevelComplete_))
            pendingLevelComplete_ = StartRoutine(WaitFroWhile());
        SetTimeScale(kSlowMotionBeforeLevelComplete);
    }
}

void GameMaster::ShowPanelOfState() {
    if (PanelName == kGamePlayPanel) {
        ShowOnly(GamePlayPanel);
        if (Text* text = enemyLeft.Get()) {
            if (EnemyManager* enemies = _enemyManager.Get())
                text->text = std::to_string(enemies->totalEnemy);
        } else {
            ReportMissing("enemyLeft");
        }
    } else if (PanelName == kPausePanel) {
        // Must come before ShowOnly, which activates the panel: afterwards IsEntering would return
        // false and the ads would not be requested.
        if (IsEntering(PausePanel, kPausePanel)) {
            if (AdsMgr* ads = Ads()) {
                ads->RequestNativeInterstitialAd2({});
                ads->RequestWaterFallPatchAd(ads->m_PatchAdParam1, {});
            }
        }
        ShowOnly(PausePanel);
    } else if (PanelName == kGameOverPanel) {
        if (IsEntering(GameOverPanel, kGameOverPanel)) RequestEndAds();
        ShowOnly(GameOverPanel);
        SetTimeScale(0);
        MuteOnce();
    } else if (PanelName == kLevelCompletPanel) {
        if (IsEntering(LevelCompletPanel, kLevelCompletPanel)) RequestEndAds();
        ShowOnly(LevelCompletPanel);
        SetTimeScale(0);
        MuteOnce();
        UnlockNextLevel();
    }
}

// Tells the panels apart by the address of the member, so callers must pass one of the four
// members themselves; a copy of the reference would match none and hide them all.
void GameMaster::ShowOnly(const Ref<GameObject>& panel) {
    const std::pair<const Ref<GameObject>*, const char*> panels[] = {
        {&GamePlayPanel, kGamePlayPanel},
        {&PausePanel, kPausePanel},
        {&GameOverPanel, kGameOverPanel},
        {&LevelCompletPanel, kLevelCompletPanel}};
    for (const auto& [each, name] : panels) {
        if (GameObject* object = each->Get()) {
            object->SetActive(each == &panel);
        } else {
            ReportMissing(name);
        }
    }
}

// Reads what the last ShowOnly left behind. Once a revive has hidden the game-over panel, a second
// loss counts as entering again and asks for ads again.
bool GameMaster::IsEntering(const Ref<GameObject>& panel, const char* name) {
    if (GameObject* object = panel.Get()) return !object->activeSelf();
    // without its panel a state cannot tell its first frame; asking for ads every frame would
    // be worse than asking for none
    ReportMissing(name);
    return false;
}

void GameMaster::RequestEndAds() {
    AdsMgr* ads = Ads();
    if (!ads) return;
    ads->RequestInterstitialAd({});
    ads->RequestNativeInterstitialAd({});
    ads->RequestWaterFallPatchAd(ads->m_PatchAdParam1, {});
}

// End panels call this in each frame; the flag spares them a search for all audio sources every
// time. Start and Resume set it again.
void GameMaster::MuteOnce() {
    if (!togle) return;
    SetAllAudioMuted(true);
    togle = false;
}

// The number in the key is the next level's index plus one: finishing index 4 sets "ML6". Running
// again in later frames just rewrites the same 1.
void GameMaster::UnlockNextLevel() {
    if (level < 0 || level >= kLevelCount) return;
    world().prefs().SetInt("ML" + std::to_string(level + 2), 1);
}

// The outcome is settled when the routine starts; after the wait it sets the state without looking
// at hit points or enemies again.
Routine GameMaster::WaitFroWhile() {
    co_await WaitSeconds{kSwitchDelay};
    PanelName = kLevelCompletPanel;
}

Routine GameMaster::WaitFroWhileOver() {
    co_await WaitSeconds{kSwitchDelay};
    PanelName = kGameOverPanel;
}

// Reaches the sources found at the moment of the call; one created later keeps its own mute
// setting.
void GameMaster::SetAllAudioMuted(bool muted) {
    std::vector<AudioSource*> sources;
    world().FindObjectsOfType(sources);
    for (AudioSource* source : sources)
        source->SetMute(muted);
}

void GameMaster::EnableAllAudioListeners() {
    std::vector<AudioListener*> listeners;
    world().FindObjectsOfType(listeners);
    for (AudioListener* listener : listeners)
        listener->SetEnabled(true);
}

void GameMaster::SetTimeScale(float scale) {
    world().time().timeScale = scale;
}

AdsMgr* GameMaster::Ads() {
    AdsMgr* ads = AdsMgr::ins(world()).Get();
    if (!ads) ReportMissing("the ad manager (AdsMgr.ins)");
    return ads;
}

}  // namespace fps
