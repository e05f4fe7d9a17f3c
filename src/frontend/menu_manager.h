#pragma once

#include "gameplay/score_manager.h"
#include "platform/core/component.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// The main menu's button handlers: weapon selection, quitting and the exit dialog's answers,
/// and the ad buttons.
class MenuManager final : public Component {
public:
    Ref<GameObject> escape;   ///< the exit dialog; shown and hidden by the scene's buttons
    Ref<GameObject> setting;  ///< the settings panel; driven by SettingAnimation
    Ref<GameObject> Level;    ///< the level panel; driven by LockingManagementMountain
    Ref<ScoreManager> score;  ///< used only by AdScore

    static void Describe(Builder<MenuManager>& type);

    void Start() override;

    void Inventory();
    void yes();
    void No();
    void StopNativ();
    void ShowNativ();
    void MoreGames();
    void Rateus();
    void ShowStartapp();

private:
    /// Kept for scene content that may one day reward the player; no button is bound to it.
    void AdScore();
};

}  // namespace fps
