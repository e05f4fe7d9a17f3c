/*
 * Turns the game's ad requests into native calls, all of which pass through RequestAds. A request
 * with an action first stores it under its placement number, where the reply handlers look it up,
 * and only then sends the call. While isEditor is set nothing is sent, and such requests run their
 * action on the spot so that the game carries on. Rewarded videos also pass a gate that admits one
 * request until completion or the cool-down reopens it.
 */
#include <string>

#include "ads/ads_mgr.h"
#include "platform/core/world.h"
#include "platform/log/log.h"

namespace fps {

void AdsMgr::RequestAds(AdsType Type, int param) {
    if (isDemoAPK) return;
    Codec<AdsType>::Digits digits;
    Log::Error("OnAdRequest------Type: {} Param: {}", Codec<AdsType>::Text(Type, digits), param);
    if (isEditor || !ao) return;
    std::string_view method = NativeMethodOf(Type);
    // An empty name means the type has no native method, so nothing is sent.
    if (method.empty()) return;
    // The splash call is the one sent without a placement number.
    if (Type == AdsType::ShowSplashAd) {
        CallNative(ao, method, {});
    } else {
        CallNative(ao, method, {param});
    }
}

// Where no ad can be shown the action runs immediately, so code waiting for the ad to close is not
// left hanging. Otherwise the tables hold one action per placement, and a new request replaces the
// earlier one.
void AdsMgr::RequestInterstitial(const char* logText, std::int32_t param, AdsType kind,
                                 Action onClose) {
    if (isDemoAPK) return RunIfSet(onClose);
    Log::Info(logText);
    if (isEditor) return RunIfSet(onClose);
    // the same action runs whether the ad fails or closes
    onAdFailedDic[param] = onClose;
    // The move has to come second, since the failure table above still needed its copy. Both
    // entries are in place before the request goes out, so even a very early reply finds them.
    onAdCloseDic[param] = std::move(onClose);
    RequestAds(kind, param);
}

void AdsMgr::RequestNativeInterstitialAd(Action onCloseCallBack) {
    RequestInterstitial("显示插屏1", m_InterstitialAdParam, AdsType::ShowWaterFallInterstitialAd,
                        std::move(onCloseCallBack));
}

void AdsMgr::RequestNativeInterstitialAd2(Action onCloseCallBack) {
    RequestInterstitial("显示插屏2", m_InterstitialAdParam2, AdsType::ShowWaterFallInterstitialAd,
                        std::move(onCloseCallBack));
}

void AdsMgr::RequestNativeInterstitialAd3(Action onCloseCallBack) {
    RequestInterstitial("显示插屏3", m_InterstitialAdParam3, AdsType::ShowWaterFallInterstitialAd,
                        std::move(onCloseCallBack));
}

void AdsMgr::RequestInterstitialAd(Action onCloseCallBack) {
    RequestInterstitial("显示普通插屏", m_InterstitialAdParam4, AdsType::ShowInterstitialAd,
                        std::move(onCloseCallBack));
}

// There is no demo check of its own: Start leaves isEditor at its default of true in a demo build,
// so the action runs at once there. Only a close action is stored, not a failure one.
void AdsMgr::RequestWaterFallPatchAd(int param, Action onCloseCallBack) {
    Log::Info("显示贴片{}", param);
    if (isEditor) {
        RunIfSet(onCloseCallBack);
        Log::Info("关闭贴片{}", param);
        return;
    }
    onAdCloseDic[param] = std::move(onCloseCallBack);
    RequestAds(AdsType::ShowWaterFallPatch, param);
}

// Does not run the stored close action itself; that waits for the close reply.
void AdsMgr::ClosePatchAd(int param) {
    Log::Info("关闭贴片{}", param);
    RequestAds(AdsType::CloseWaterFallPatch, param);
}

void AdsMgr::ShowBanner(int param) {
    OnUpdateBannerPaused(false, param);
}

void AdsMgr::CloseBanner(int param) {
    OnUpdateBannerPaused(true, param);
}

// True closes the banner and false shows it. The refresh state is updated even when RequestAds
// goes on to send nothing.
void AdsMgr::OnUpdateBannerPaused(bool pause, int param) {
    if (isDemoAPK) return;
    Log::Info("{}刷新banner{}", pause ? "True" : "False", param);
    isRefreshBanner1 = !pause;
    bannerRefreshCurTime1 = 0;
    if (pause) {
        RequestAds(AdsType::CloseWaterFallBanner, param);
        Log::Info("关闭banner{}", param);
    } else {
        RequestAds(AdsType::ShowWaterFallBanner, param);
    }
}

void AdsMgr::ShowFloatIcon() {
    if (isDemoAPK) return;
    Log::Info("打开悬浮icon");
    RequestAds(AdsType::ShowWaterFallFloatIconAd, m_FloatIconAdParam);
}

void AdsMgr::CloseFloatIcon() {
    if (isDemoAPK) return;
    Log::Info("关闭悬浮icon");
    RequestAds(AdsType::CloseWaterFallFloatIconAd, m_FloatIconAdParam);
}

// Besides the icon it also shows banner 1200; InitAds schedules it as the first display of both.
void AdsMgr::RequreFloatIcon() {
    if (isDemoAPK) return;
    ShowFloatIcon();
    OnUpdateBannerPaused(false, m_BannerAdParam1);
}

void AdsMgr::RequestRewardVideoAd(Action onCompleteCallBack) {
    if (isDemoAPK) return RunIfSet(onCompleteCallBack);
    // While the gate is closed the request is dropped along with its action, and the caller is not
    // told.
    if (!isRequestAble) return;
    isRequestAble = false;
    // A running cool-down is left to finish, so two timers never overlap.
    if (!isRunning) StartRoutine(CoolDwon());
    // completing the video grants the reward and reopens the gate in one step
    Action stored = [this, granted = std::move(onCompleteCallBack)] {
        // The reward runs before this action reopens the gate, so a request made from inside it is
        // normally refused.
        RunIfSet(granted);
        isRequestAble = true;
    };
    Log::Info("QZ+观看激励视频");
    // Completion is immediate here and reopens the gate at once, though the cool-down started
    // above keeps running.
    if (isEditor) {
        stored();
        Log::Info("QZ+激励视频关闭");
        return;
    }
    onAdCompleteDic[m_RewardVideoAdParam] = std::move(stored);
    RequestAds(AdsType::ShowWaterFallReward, m_RewardVideoAdParam);
}

}  // namespace fps
