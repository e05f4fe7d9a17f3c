#pragma once

#include <string>

#include "gameplay/enemy_manager.h"
#include "platform/core/component.h"
#include "platform/kit/player_vitals.h"
#include "platform/reflect/type_info.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace fps {

class AdsMgr;

/// Runs one level from start to end. Each frame it copies the player's hit points into the
/// health bar and text, checks the loss (hit points under 3.1 with enemies left) and the win (no
/// enemies left, hit points over 5.1), and shows the panel named by `PanelName`. A loss or a win
/// first slows the game down (0.7 or 0.4) and switches to its end panel 2 s of game time later;
/// an end panel freezes the game, mutes the sound once and asks for the end ads, and a completed
/// level unlocks the next one. The panels' buttons are the operations below.
///
/// Without `PlayerHealth` there is no one to lose or win: the health display and both checks are
/// skipped, while the panels and buttons work as usual.
class GameMaster final : public Component {
public:
    static constexpr const char* kGamePlayPanel = "GamePlayPanel";
    static constexpr const char* kPausePanel = "PausePanel";
    static constexpr const char* kGameOverPanel = "GameOverPanel";
    static constexpr const char* kLevelCompletPanel = "LevelCompletPanel";
    static constexpr int kLevelCount = 20;  ///< level indices 0 to 19

    Ref<GameObject> GamePlayPanel;
    Ref<GameObject> PausePanel;
    Ref<GameObject> GameOverPanel;
    Ref<GameObject> LevelCompletPanel;
    Ref<GameObject> LoadingSplash;  ///< hidden when the level starts
    std::string PanelName = kGamePlayPanel;
    Ref<EnemyManager> _enemyManager;  ///< found when the component is created
    Ref<Text> enemyLeft;
    Ref<GameObject> WinNextBtn;  ///< scene content only
    Ref<Text> HealthText;
    Ref<Image> healthimage;
    Ref<PlayerVitals> PlayerHealth;
    float health = 0;            ///< the player's hit points at the start of this frame
    bool togle = true;           ///< the end panels' one-time muting is still to be done
    Ref<GameObject> StartPoint;  ///< where GameOverResume puts the player
    int level = 0;               ///< level index of this run

    static void Describe(Builder<GameMaster>& type);

    void Awake() override;
    void Start() override;
    void Update() override;

    // Button handlers.
    void PausedHere();
    void SettingClicked();
    void SettingBackClicked();
    void Resume();
    void Restart();
    void MenuBack();
    void Next();
    void OnGun();
    void Continue();
    void GameOverResume();
    void RateUS();
    void PromoGameOne();
    void PromoGameTwo();
    void PromoGameThree();

    /// The delayed switches to the end panels: 2 s of game time, then the panel state.
    Routine WaitFroWhile();
    Routine WaitFroWhileOver();

private:
    void CheckLossAndWin();
    void ShowPanelOfState();
    void ShowOnly(const Ref<GameObject>& panel);
    /// True in the first frame of a state: its panel is not shown yet.
    bool IsEntering(const Ref<GameObject>& panel, const char* name);
    void RequestEndAds();
    void MuteOnce();
    void UnlockNextLevel();
    void SetAllAudioMuted(bool muted);
    void EnableAllAudioListeners();
    void SetTimeScale(float scale);
    void ReloadThisScene();
    void OpenStorePage(const char* settingKey);
    AdsMgr* Ads();

    RoutineId pendingGameOver_{};
    RoutineId pendingLevelComplete_{};
};

}  // namespace fps
