/*
 * Registers the manager's members by name and runs its life from waking to the per-frame quit
 * check. Awake settles which manager survives, and Start fetches the device's activity and channel
 * before announcing the ad placements to the native side. Initialization therefore has to run
 * before InitAds, which reads the channel and calls on the activity it stored. Calls without an
 * answer go through CallNative and those that return text use the device bridge directly; without
 * a bridge the first are dropped and the second give an empty string.
 */
#include "ads/ads_mgr.h"

#include "platform/app/build_settings.h"
#include "platform/core/world.h"
#include "platform/log/log.h"

namespace fps {

namespace {
constexpr std::string_view kQuitKey = "Escape";  // quits the game while isUpdateToQuit is set
}  // namespace

// The strings are the names by which members are reached from outside the class. InitAds passes
// "RequreFloatIcon" to CallLater as text, so a member renamed here must be renamed there too, and
// the compiler will not notice a mismatch.
void AdsMgr::Describe(Builder<AdsMgr>& type) {
    type.Static("ins", &AdsMgr::ins)
        .Field("isMapShow", &AdsMgr::isMapShow)
        .Field("isDemoAPK", &AdsMgr::isDemoAPK)
        .Field("isWin", &AdsMgr::isWin)
        .Field("isReadPanel", &AdsMgr::isReadPanel)
        .Field("isRequestAble", &AdsMgr::isRequestAble)
        .Field("isRunning", &AdsMgr::isRunning)
        .Field("isEditor", &AdsMgr::isEditor)
        .Field("channel", &AdsMgr::channel)
        .Field("isRefreshBanner1", &AdsMgr::isRefreshBanner1)
        .Field("bannerRefreshMaxTime", &AdsMgr::bannerRefreshMaxTime)
        .Field("bannerRefreshCurTime1", &AdsMgr::bannerRefreshCurTime1)
        .Field("InterstitialAdRefreshMaxTime", &AdsMgr::InterstitialAdRefreshMaxTime)
        .Field("InterstitialAdRefreshCurTime", &AdsMgr::InterstitialAdRefreshCurTime)
        .Field("isUpdateToQuit", &AdsMgr::isUpdateToQuit)
        .Field("isQuitByPlatform", &AdsMgr::isQuitByPlatform)
        .Field("isNativeBanner", &AdsMgr::isNativeBanner)
        .Field("m_BannerAdParam1", &AdsMgr::m_BannerAdParam1)
        .Field("m_BannerAdParam2", &AdsMgr::m_BannerAdParam2)
        .Field("m_InterstitialAdParam", &AdsMgr::m_InterstitialAdParam)
        .Field("m_InterstitialAdParam2", &AdsMgr::m_InterstitialAdParam2)
        .Field("m_InterstitialAdParam3", &AdsMgr::m_InterstitialAdParam3)
        .Field("m_InterstitialAdParam4", &AdsMgr::m_InterstitialAdParam4)
        .Field("m_FullScreenAdParam", &AdsMgr::m_FullScreenAdParam)
        .Field("m_PatchAdParam1", &AdsMgr::m_PatchAdParam1)
        .Field("m_PatchAdParam2", &AdsMgr::m_PatchAdParam2)
        .Field("m_PatchAdParam3", &AdsMgr::m_PatchAdParam3)
        .Field("m_PatchAdParam4", &AdsMgr::m_PatchAdParam4)
        .Field("m_PatchAdParam5", &AdsMgr::m_PatchAdParam5)
        .Field("m_PatchAdParam6", &AdsMgr::m_PatchAdParam6)
        .Field("m_PatchAdParam7", &AdsMgr::m_PatchAdParam7)
        .Field("m_PatchAdParam8", &AdsMgr::m_PatchAdParam8)
        .Field("m_PatchAdParam9", &AdsMgr::m_PatchAdParam9)
        .Field("m_PatchAdParam10", &AdsMgr::m_PatchAdParam10)
        .Field("m_RewardVideoAdParam", &AdsMgr::m_RewardVideoAdParam)
        .Field("m_FloatIconAdParam", &AdsMgr::m_FloatIconAdParam)
        .Field("tdDataItems", &AdsMgr::tdDataItems);

    using Report2 = void (AdsMgr::*)(TDDataType, std::string);
    using Report1 = void (AdsMgr::*)(TDDataType);
    using InitOne = void (AdsMgr::*)(std::string, std::string, std::string, int, int);
    using InitMany = void (AdsMgr::*)(std::string, std::vector<std::string>, std::string, int, int);
    // The address of an overloaded member is ambiguous on its own, so the casts to the aliases
    // above pick one signature each. Both overloads are then registered under the same name.
    type.Operation("RequestAds", &AdsMgr::RequestAds)
        .Operation("RequestNativeInterstitialAd", &AdsMgr::RequestNativeInterstitialAd)
        .Operation("RequestNativeInterstitialAd2", &AdsMgr::RequestNativeInterstitialAd2)
        .Operation("RequestNativeInterstitialAd3", &AdsMgr::RequestNativeInterstitialAd3)
        .Operation("RequestInterstitialAd", &AdsMgr::RequestInterstitialAd)
        .Operation("RequestWaterFallPatchAd", &AdsMgr::RequestWaterFallPatchAd)
        .Operation("ClosePatchAd", &AdsMgr::ClosePatchAd)
        .Operation("ShowBanner", &AdsMgr::ShowBanner)
        .Operation("CloseBanner", &AdsMgr::CloseBanner)
        .Operation("OnUpdateBannerPaused", &AdsMgr::OnUpdateBannerPaused)
        .Operation("RequreFloatIcon", &AdsMgr::RequreFloatIcon)
        .Operation("ShowFloatIcon", &AdsMgr::ShowFloatIcon)
        .Operation("CloseFloatIcon", &AdsMgr::CloseFloatIcon)
        .Operation("RequestRewardVideoAd", &AdsMgr::RequestRewardVideoAd)
        .Operation("ShowToast", &AdsMgr::ShowToast)
        .Operation("Jump", &AdsMgr::Jump)
        .Operation("ShowPrivacyDialog", &AdsMgr::ShowPrivacyDialog)
        .Operation("Quit", &AdsMgr::Quit)
        .Operation("Clear", &AdsMgr::Clear)
        .Operation("ShowPay", &AdsMgr::ShowPay)
        .Operation("RealName", &AdsMgr::RealName)
        .Operation("ReportTalkingDataEvent", static_cast<Report2>(&AdsMgr::ReportTalkingDataEvent))
        .Operation("ReportTalkingDataEvent", static_cast<Report1>(&AdsMgr::ReportTalkingDataEvent))
        .MessageHandler("onAdReady", &AdsMgr::onAdReady)
        .MessageHandler("onAdShow", &AdsMgr::onAdShow)
        .MessageHandler("onAdClick", &AdsMgr::onAdClick)
        .MessageHandler("onAdClose", &AdsMgr::onAdClose)
        .MessageHandler("onAdFailed", &AdsMgr::onAdFailed)
        .MessageHandler("onAdComplete", &AdsMgr::onAdComplete)
        .MessageHandler("paySuccess", &AdsMgr::paySuccess)
        .MessageHandler("payFailed", &AdsMgr::payFailed)
        .MessageHandler("payCancel", &AdsMgr::payCancel)
        .Operation("Initialization", &AdsMgr::Initialization)
        .Operation("InitAds", &AdsMgr::InitAds)
        .Operation("GetChannel", &AdsMgr::GetChannel)
        .Operation("InitializeAds", static_cast<InitOne>(&AdsMgr::InitializeAds))
        .Operation("InitializeAds", static_cast<InitMany>(&AdsMgr::InitializeAds))
        .Operation("getWaterFallSetting", &AdsMgr::getWaterFallSetting);
}

// The first manager to wake takes the class-wide slot. A later copy finds the slot held by another
// object, destroys its own and leaves before the rename and the keep, so those steps touch the
// survivor alone.
void AdsMgr::Awake() {
    isReadPanel = true;
    Ref<AdsMgr>& first = ins(world());
    if (first && first.Get() != this) {
        world().DestroyImmediate(&gameObject());
        // Nothing may follow the destruction: the object that owns this component has just been
        // given up.
        return;
    }
    first = this;
    gameObject().SetName("SDKManager");
    world().KeepOnLoad(&gameObject());
}

// In a demo build only the two preparations run. The device is not looked up, and isEditor keeps
// its value, which is true by default.
void AdsMgr::Start() {
    // the replies' record is described once for the process: at the boot, not at the first
    // reply mid-game
    (void)RecordInfo<CallBackJson>();
    // and the quit key's place found at the boot too
    (void)quitKey_.In(world().input(), kQuitKey);
    if (isDemoAPK) return;
    // Until this line runs, the default of true makes the interstitial, patch and reward requests
    // finish at once instead of reaching the device.
    isEditor = false;
    Initialization();
    InitAds();
}

// The quit check works in every scene because the surviving manager is kept across loads. Clearing
// isUpdateToQuit turns it off without affecting the ads.
void AdsMgr::Update() {
    if (isDemoAPK) return;
    if (!isUpdateToQuit) return;
    Input& input = world().input();
    if (input.GetButtonDown(quitKey_.In(input, kQuitKey))) Quit();
}

// Without a device both handles end up empty, and RequestAds sends nothing while ao is empty. The
// channel is read last because GetChannel makes its call on ao.
void AdsMgr::Initialization() {
    DeviceBridge* device = world().device();
    ac = device ? device->FindClass(kDevicePlayerClass) : DeviceObject{};
    // The activity is a static field of the player class, so it is read only once that class has
    // been found.
    ao = device && ac ? device->GetStaticObject(ac, kDeviceActivityField) : DeviceObject{};
    channel = GetChannel();
}

std::string AdsMgr::GetChannel() {
    if (isDemoAPK) return "";
    DeviceBridge* device = world().device();
    return device ? device->CallString(ao, "getChannel", {}) : std::string();
}

// Placements are announced for a single channel; on any other the method returns before sending or
// scheduling anything. The number passed with each one is the same field the request methods send
// later, so both sides must keep using that field. For example, the plain interstitial is
// announced with 19 and RequestInterstitialAd asks for 19.
void AdsMgr::InitAds() {
    if (isEditor || channel != "xiaomi") return;
    BuildSettings& settings = world().settings();
    // Only the banner and the plain interstitial take identifiers from the build settings. The
    // rest pass a fixed name and an empty open id.
    InitializeAds("initWaterFallBannerAd", "Banner1", settings.GetString("ads.bannerOpenId"),
                  m_BannerAdParam1, -1);
    InitializeAds("initWaterFallPatchAd", "Patch1", "", m_PatchAdParam1, -1);
    InitializeAds("initWaterFallFloatIconAd", "Float", "", m_FloatIconAdParam, -1);
    InitializeAds("initWaterFallInterstitialAd", "Insert1", "", m_InterstitialAdParam, -1);
    InitializeAds("initWaterFallInterstitialAd", "Insert2", "", m_InterstitialAdParam2, -1);
    InitializeAds("initInterstitialAd", settings.GetString("ads.interstitialAdKey"),
                  settings.GetString("ads.interstitialOpenId"), m_InterstitialAdParam4, -1);
    // Delayed so that the first float icon and banner are not requested in the same breath as
    // their announcements. The call shows placements 1400 and 1200, both announced above.
    CallLater("RequreFloatIcon", 3);
    Log::Info("初始化广告");
}

// The argument order of id, open id, placement and limit is what the native method receives, so
// changing it here changes the native call. The strings are the method's own copies and can be
// moved.
void AdsMgr::InitializeAds(std::string method, std::string adId, std::string openId, int param,
                           int limit) {
    if (isDemoAPK) return;
    CallNative(ao, method, {std::move(adId), std::move(openId), param, limit});
}

// Does the same for a placement with several ids: the whole list travels as one argument, so the
// native method still receives four.
void AdsMgr::InitializeAds(std::string method, std::vector<std::string> adIds, std::string openId,
                           int param, int limit) {
    if (isDemoAPK) return;
    CallNative(ao, method, {std::move(adIds), std::move(openId), param, limit});
}

// An empty result can mean a demo build or no device as well as an empty native answer; callers
// cannot tell these apart.
std::string AdsMgr::getWaterFallSetting(int param1, int param2) {
    if (isDemoAPK) return "";
    DeviceBridge* device = world().device();
    if (!device) return "";
    std::vector<DeviceArg> args{param1, param2};
    return device->CallString(ao, "getWaterFallSetting", args);
}

// Returns nothing, so a caller cannot learn that a call was dropped for lack of a device.
void AdsMgr::CallNative(DeviceObject target, std::string_view method,
                        std::initializer_list<DeviceArg> args) {
    // The span only points into the caller's braced list, which lives until the calling statement
    // ends. It must not be stored for later.
    if (DeviceBridge* device = world().device())
        device->Call(target, method, std::span(args.begin(), args.size()));
}

// Both parameters are taken by value because the routine resumes long after the caller's statement
// has ended, when references could dangle. An unset action is simply skipped.
Routine AdsMgr::CorAction(Action action, float time) {
    co_await WaitSeconds{time};
    RunIfSet(action);
}

// Reopens the reward gate after ten seconds even if no completion reply arrives. The timer belongs
// to the request that started it: if a video asked for at 0 s completes at 4 s and another is
// asked for at 5 s, isRunning prevents a second timer, and the first one opens the gate at 10 s.
Routine AdsMgr::CoolDwon() {
    isRunning = true;
    co_await WaitSeconds{10};
    isRequestAble = true;
    isRunning = false;
}

}  // namespace fps
