/*
 * Passes the game's requests for toasts, page jumps, dialogs, payment, identity checks and
 * analytics to the native side through CallNative. Payment and identity checks go to the activity,
 * looked up again for each call; the rest go to ao. Each method applies its own demo, editor or
 * Android checks before calling out.
 */
#include <algorithm>
#include <string>

#include "ads/ads_mgr.h"
#include "platform/app/application.h"
#include "platform/core/world.h"
#include "platform/log/log.h"
#include "platform/prefs/preferences.h"

namespace fps {

void AdsMgr::ShowToast(std::string str) {
    if (isDemoAPK) return;
    // Logged on every platform, and before the std::move below, which may leave str empty.
    Log::Info("ShowToast{}", str);
    if (world().application().IsAndroid()) CallNative(ao, "showToast", {std::move(str)});
}

void AdsMgr::Jump(int type) {
    if (isDemoAPK) return;
    CallNative(ao, "jump", {type});
}

void AdsMgr::ShowPrivacyDialog(int type) {
    if (isDemoAPK) return;
    Log::Info(type == 0 ? "展示隐私协议0" : "展示适龄提示" + std::to_string(type));
    // The editor gets as far as the log line: type 2 logs the second text with "2" appended, and
    // no native call follows.
    if (isEditor) return;
    CallNative(ao, "showPrivacyDialog", {type});
}

void AdsMgr::Quit() {
    Application& application = world().application();
    if (isDemoAPK) return application.Quit();
    if (isEditor) Log::Error("onQuitGame===>>>{}", isQuitByPlatform ? "True" : "False");
    // With the flag set, the native side is told and this method does not stop the application
    // itself.
    if (isQuitByPlatform) {
        CallNative(ao, "onQuitGame", {});
    } else {
        application.Quit();
    }
}

void AdsMgr::Clear() {
    world().prefs().DeleteAll();
}

DeviceObject AdsMgr::CurrentActivity() {
    DeviceBridge* device = world().device();
    // Without a device bridge, or when the class is not found, the caller gets an empty object.
    if (!device) return {};
    DeviceObject playerClass = device->FindClass(kDevicePlayerClass);
    return playerClass ? device->GetStaticObject(playerClass, kDeviceActivityField)
                       : DeviceObject{};
}

void AdsMgr::ShowPay(std::string productName, std::string productDesc, int amount, int param) {
    if (!world().application().IsAndroid()) return;
    CallNative(CurrentActivity(), "pay",
               {std::move(productName), std::move(productDesc), amount, param});
}

void AdsMgr::RealName() {
    if (!world().application().IsAndroid()) return;
    CallNative(CurrentActivity(), "verified", {});
}

void AdsMgr::ReportTalkingDataEvent(TDDataType type, std::string desc) {
    auto row = std::find_if(tdDataItems.begin(), tdDataItems.end(),
                            [type](const TDDataItem& item) { return item.type == type; });
    // A kind without a row is dropped silently; if two rows share a kind, the first wins.
    if (row == tdDataItems.end()) return;
    CallNative(ao, "tdEvent", {row->evtId, std::move(desc)});
}

void AdsMgr::ReportTalkingDataEvent(TDDataType type) {
    ReportTalkingDataEvent(type, "1:1");
}

}  // namespace fps
