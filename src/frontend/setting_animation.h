#pragma once

#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/reflect/type_info.h"

namespace fps {

/// The settings panel's open and close animations ("SettingF", "SettingB" on the legacy
/// animation of `Panel`) and the privacy and age-rating dialogs.
class SettingAnimation final : public Component {
public:
    Ref<GameObject> Setting;  ///< scene content; no operation touches it
    Ref<GameObject> Panel;    ///< the settings panel with its two clips
    bool isSetting = false;   ///< scene content; no operation touches it

    static void Describe(Builder<SettingAnimation>& type);

    void OnSetting();
    void OffSetting();
    void PlayAnim();
    /// `type` 0 opens the privacy agreement, any other value the age-rating notice.
    void ShowPri(std::int32_t type);

private:
    void PlayPanelClip(const std::string& clip);
};

}  // namespace fps
