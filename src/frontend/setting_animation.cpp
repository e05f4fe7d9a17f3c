/*
 * Plays a clip on the settings panel when it opens or closes, and passes dialog requests to the ad
 * manager. Opening asks for a menu interstitial before it starts its clip, while closing goes
 * straight to the clip. Both end in PlayPanelClip, which logs an error when the panel or clip is
 * absent. No open or closed state is kept between calls.
 */
#include "frontend/setting_animation.h"

#include "ads/ads_mgr.h"
#include "frontend/ad_requests.h"
#include "platform/animation/animation.h"
#include "platform/log/log.h"

namespace fps {

void SettingAnimation::Describe(Builder<SettingAnimation>& type) {
    type.Field("Setting", &SettingAnimation::Setting)
        .Field("Panel", &SettingAnimation::Panel)
        .Field("isSetting", &SettingAnimation::isSetting)
        .Operation("OnSetting", &SettingAnimation::OnSetting)
        .Operation("OffSetting", &SettingAnimation::OffSetting)
        .Operation("PlayAnim", &SettingAnimation::PlayAnim)
        .Operation("ShowPri", &SettingAnimation::ShowPri);
}

void SettingAnimation::OnSetting() {
    RequestMenuInterstitial(world(), "SettingAnimation.OnSetting");
    PlayPanelClip("SettingF");
}

void SettingAnimation::OffSetting() {
    PlayPanelClip("SettingB");
}

void SettingAnimation::PlayAnim() {
    Log::Info("Playanim");
}

void SettingAnimation::ShowPri(std::int32_t type) {
    if (AdsMgr* ads = AdsMgr::ins(world()).Get()) {
        ads->ShowPrivacyDialog(type);
    } else {
        Log::Error("SettingAnimation.ShowPri: no ad manager to open the dialog");
    }
}

// An unassigned Panel and a Panel without an Animation both end in the first error, so the second
// can use `panel` without another null check.
void SettingAnimation::PlayPanelClip(const std::string& clip) {
    GameObject* panel = Panel.Get();
    Animation* animation = panel ? panel->GetComponent<Animation>() : nullptr;
    if (!animation) {
        Log::Error("SettingAnimation on '{}': Panel has no animation to play {}",
                   gameObject().Path(), clip);
        return;
    }
    // A false return from Play is reported as a missing clip.
    if (!animation->Play(clip)) {
        Log::Error("SettingAnimation on '{}': the animation of '{}' has no clip {}",
                   gameObject().Path(), panel->Path(), clip);
    }
}

}  // namespace fps
