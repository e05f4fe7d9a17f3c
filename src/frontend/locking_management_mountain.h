#pragma once

#include <vector>

#include "gameplay/cross_scene_state.h"
#include "platform/core/component.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// The level-selection panel: twenty level buttons whose locked or unlocked look follows the
/// "ML" keys, and the handlers that record the chosen level and go to weapon selection.
class LockingManagementMountain final : public Component {
public:
    static constexpr int kLevelCount = 20;

    Ref<GameObject> LevelSelection;            ///< the panel; the looks are kept only while shown
    std::vector<Ref<GameObject>> LevelsNo;     ///< element n - 1: the button of level n
    std::vector<Ref<GameObject>> LevelLocked;  ///< element n - 2: the lock overlay of level n
    /// Level index to play, 0 to 19; lives for the whole run and is read by the gameplay scene.
    static int& LevelNumberM(ClassWideValues& values) {
        return CrossSceneState::Of(values).levelNumberM;
    }
    Ref<GameObject> LoadingSplash;  ///< shown while "Inventory" loads

    static void Describe(Builder<LockingManagementMountain>& type);

    void Start() override;
    void Update() override;

    void LoadLevel1() { LoadLevel(1); }
    void LoadLevel2() { LoadLevel(2); }
    void LoadLevel3() { LoadLevel(3); }
    void LoadLevel4() { LoadLevel(4); }
    void LoadLevel5() { LoadLevel(5); }
    void LoadLevel6() { LoadLevel(6); }
    void LoadLevel7() { LoadLevel(7); }
    void LoadLevel8() { LoadLevel(8); }
    void LoadLevel9() { LoadLevel(9); }
    void LoadLevel10() { LoadLevel(10); }
    void LoadLevel11() { LoadLevel(11); }
    void LoadLevel12() { LoadLevel(12); }
    void LoadLevel13() { LoadLevel(13); }
    void LoadLevel14() { LoadLevel(14); }
    void LoadLevel15() { LoadLevel(15); }
    void LoadLevel16() { LoadLevel(16); }
    void LoadLevel17() { LoadLevel(17); }
    void LoadLevel18() { LoadLevel(18); }
    void LoadLevel19() { LoadLevel(19); }
    void LoadLevel20() { LoadLevel(20); }

private:
    /// `level` counts from 1, as the buttons do.
    void LoadLevel(int level);
    void ShowLock(int level);
};

}  // namespace fps
