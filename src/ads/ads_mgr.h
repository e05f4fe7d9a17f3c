#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "ads/ads_type.h"
#include "ads/callback_records.h"
#include "platform/core/action.h"
#include "platform/core/class_wide_values.h"
#include "platform/core/component.h"
#include "platform/core/world.h"
#include "platform/device_bridge.h"

namespace fps {

/// The one bridge between the game and the device's native side: ad requests by placement
/// number, the actions to run when an ad closes, fails or completes, the reward gate, the back
/// key, and the payment, real-name, analytics, toast, jump and privacy services. The first
/// manager created becomes `ins`, renames its object "SDKManager" (where the native side sends
/// its replies) and keeps it across scene loads; later copies destroy their own object.
class AdsMgr final : public Component {
public:
    /// The first manager of the game, class-wide.
    static Ref<AdsMgr>& ins(ClassWideValues& values) { return values.Get<Instance>().ins; }
    static Ref<AdsMgr>& ins(World& world) { return ins(world.classWide()); }

    bool isMapShow = false;
    bool isDemoAPK = false;  ///< demo build: nearly every operation returns at once
    bool isWin = false;
    bool isReadPanel = true;
    bool isRequestAble = true;  ///< the reward gate
    bool isRunning = false;     ///< the 10-second reward cool-down is running
    DeviceObject ac;            ///< the engine's player class on the device
    DeviceObject ao;            ///< the current activity: target of the native calls
    bool isEditor = true;       ///< requests are not sent and their actions run at once
    std::string channel;
    bool isRefreshBanner1 = true;
    float bannerRefreshMaxTime = 15;          ///< seconds; nothing measures against it
    float bannerRefreshCurTime1 = 0;          ///< seconds; reset on every banner show or close
    float InterstitialAdRefreshMaxTime = 30;  ///< seconds; nothing measures against it
    float InterstitialAdRefreshCurTime = 0;
    bool isUpdateToQuit = true;  ///< answer the back key (Escape) in every scene
    bool isQuitByPlatform = true;
    bool isNativeBanner = false;

    std::map<std::int32_t, Action> onAdCompleteDic;
    std::map<std::int32_t, Action> onAdFailedDic;
    std::map<std::int32_t, Action> onAdShowDic;
    std::map<std::int32_t, Action> onAdCloseDic;

    std::int32_t m_BannerAdParam1 = 1200;
    std::int32_t m_BannerAdParam2 = 1300;
    std::int32_t m_InterstitialAdParam = 16;
    std::int32_t m_InterstitialAdParam2 = 17;
    std::int32_t m_InterstitialAdParam3 = 18;
    std::int32_t m_InterstitialAdParam4 = 19;
    std::int32_t m_FullScreenAdParam = 1001;
    std::int32_t m_PatchAdParam1 = 10001;
    std::int32_t m_PatchAdParam2 = 10002;
    std::int32_t m_PatchAdParam3 = 10003;
    std::int32_t m_PatchAdParam4 = 10004;
    std::int32_t m_PatchAdParam5 = 10005;
    std::int32_t m_PatchAdParam6 = 10006;
    std::int32_t m_PatchAdParam7 = 10007;
    std::int32_t m_PatchAdParam8 = 10008;
    std::int32_t m_PatchAdParam9 = 10009;
    std::int32_t m_PatchAdParam10 = 100010;  // six digits, as the native side knows it
    std::int32_t m_RewardVideoAdParam = 101;
    std::int32_t m_FloatIconAdParam = 1400;

    std::vector<TDDataItem> tdDataItems;

    static void Describe(Builder<AdsMgr>& type);

    void Awake() override;
    void Start() override;
    void Update() override;

    // Requests.
    void RequestAds(AdsType Type, int param);
    void RequestNativeInterstitialAd(Action onCloseCallBack);
    void RequestNativeInterstitialAd2(Action onCloseCallBack);
    void RequestNativeInterstitialAd3(Action onCloseCallBack);
    void RequestInterstitialAd(Action onCloseCallBack);
    void RequestWaterFallPatchAd(int param, Action onCloseCallBack);
    void ClosePatchAd(int param);
    void ShowBanner(int param);
    void CloseBanner(int param);
    void OnUpdateBannerPaused(bool pause, int param);
    void RequreFloatIcon();
    void ShowFloatIcon();
    void CloseFloatIcon();
    void RequestRewardVideoAd(Action onCompleteCallBack);

    // Services.
    void ShowToast(std::string str);
    void Jump(int type);
    void ShowPrivacyDialog(int type);
    void Quit();
    void Clear();
    void ShowPay(std::string productName, std::string productDesc, int amount, int param);
    void RealName();
    void ReportTalkingDataEvent(TDDataType type, std::string desc);
    void ReportTalkingDataEvent(TDDataType type);

    // Replies from the native side, each with the reply text.
    void onAdReady(std::string text);
    void onAdShow(std::string text);
    void onAdClick(std::string text);
    void onAdClose(std::string text);
    void onAdFailed(std::string text);
    void onAdComplete(std::string text);
    void paySuccess(std::string text);
    void payFailed(std::string text);
    void payCancel(std::string text);

    // Set-up steps and internals.
    void Initialization();
    void InitAds();
    std::string GetChannel();
    void InitializeAds(std::string method, std::string adId, std::string openId, int param,
                       int limit);
    void InitializeAds(std::string method, std::vector<std::string> adIds, std::string openId,
                       int param, int limit);
    std::string getWaterFallSetting(int param1, int param2);
    Routine CorAction(Action action, float time);

private:
    struct Instance {
        Ref<AdsMgr> ins;
    };
    Routine CoolDwon();
    void RequestInterstitial(const char* logText, std::int32_t param, AdsType kind, Action onClose);
    // the arguments stay on the stack: a request mid-fight allocates none for them
    void CallNative(DeviceObject target, std::string_view method,
                    std::initializer_list<DeviceArg> args);
    void LogPayReply(const char* prefix, const std::string& text);
    DeviceObject CurrentActivity();

    Input::NamedButton quitKey_;  // read every frame, by its place
};

}  // namespace fps
