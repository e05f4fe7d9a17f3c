#include "platform/native/simulated_device.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>

namespace fps {

namespace {

constexpr DeviceObject kClassHandle{1};
constexpr DeviceObject kActivityHandle{2};

// Sums of frame times drift by a few ulps; without this a reply due at 3 s could slip a frame.
constexpr double kClockSlack = 1e-9;

enum class AdKind { Interstitial, Reward, PatchShow, PatchClose };

struct AdMethod {
    std::string_view method;
    AdKind kind;
    // The "type" of the replies, so the game can tell which kind of ad a reply is about.
    std::string_view type;
};

constexpr AdMethod kAdMethods[] = {
    {"showWaterFallInterstitialAd", AdKind::Interstitial, "interstitial"},
    {"showInterstitialAd", AdKind::Interstitial, "interstitial"},
    {"showNativeInterstitialAd", AdKind::Interstitial, "nativeInterstitial"},
    {"showMultipleNativeInterstitialAd", AdKind::Interstitial, "nativeInterstitial"},
    {"showFullVideo", AdKind::Interstitial, "fullVideo"},
    {"showWaterFallRewardAd", AdKind::Reward, "reward"},
    {"showRewardVideo", AdKind::Reward, "reward"},
    {"showWaterFallPatchAd", AdKind::PatchShow, "patch"},
    {"showNativePatch", AdKind::PatchShow, "nativePatch"},
    {"closeWaterFallPatchAd", AdKind::PatchClose, "patch"},
    {"closeNativePatch", AdKind::PatchClose, "nativePatch"},
};

const AdMethod* FindAdMethod(std::string_view method) {
    for (const AdMethod& entry : kAdMethods) {
        if (entry.method == method) return &entry;
    }
    return nullptr;
}

// Banners, icons and splashes come in many show variants (water fall, native, ...) that all
// behave alike, so they are told by name rather than listed.
std::string_view ShownOnlyType(std::string_view method) {
    if (!method.starts_with("show")) return {};
    const auto has = [method](std::string_view part) {
        return method.find(part) != std::string_view::npos;
    };
    if (has("Banner")) return has("Native") ? "nativeBanner" : "banner";
    if (has("Icon")) return "floatIcon";
    if (has("Splash")) return "splash";
    return {};
}

std::optional<int> PlacementNumber(const DeviceArg& arg) {
    if (const int* number = std::get_if<int>(&arg)) return *number;
    if (const std::string* text = std::get_if<std::string>(&arg)) {
        int number = 0;
        const char* end = text->data() + text->size();
        const auto [ptr, ec] = std::from_chars(text->data(), end, number);
        if (ec == std::errc() && ptr == end && !text->empty()) return number;
    }
    return std::nullopt;
}

}  // namespace

std::string DeviceCall::ArgText(size_t i) const {
    return i < args.size() ? DeviceArgText(args[i]) : std::string();
}

SimulatedDevice::SimulatedDevice() {
    // replies come a few at a time, and a game's calls a few dozen: room for them from the
    // start, as a request and its reply may come mid-fight
    constexpr std::size_t kPendingAtFirst = 16;
    constexpr std::size_t kCallsAtFirst = 256;
    pending_.reserve(kPendingAtFirst);
    calls_.reserve(kCallsAtFirst);
}

bool SimulatedDevice::IsValid(DeviceObject object) const {
    return object == kClassHandle || object == kActivityHandle;
}

DeviceObject SimulatedDevice::FindClass(std::string_view className) {
    return className == kPlayerClass ? kClassHandle : DeviceObject{};
}

DeviceObject SimulatedDevice::GetStaticObject(DeviceObject cls, std::string_view field) {
    return cls == kClassHandle && field == kActivityField ? kActivityHandle : DeviceObject{};
}

void SimulatedDevice::Record(std::string_view method, std::span<const DeviceArg> args) {
    if (calls_.size() >= kCallLogLimit) {
        // Dropping a quarter at a time keeps the cost of a call constant on average.
        const std::size_t drop = kCallLogLimit / 4;
        calls_.erase(calls_.begin(), calls_.begin() + static_cast<std::ptrdiff_t>(drop));
        forgottenCalls_ += drop;
    }
    calls_.push_back({std::string(method), {args.begin(), args.end()}});
}

void SimulatedDevice::Call(DeviceObject target, std::string_view method,
                           std::span<const DeviceArg> args) {
    if (!IsValid(target)) return;
    Record(method, args);
    if (mode_ == ReplyMode::Auto) ReplyByPolicy(method, args);
}

std::string SimulatedDevice::CallString(DeviceObject target, std::string_view method,
                                        std::span<const DeviceArg> args) {
    if (!IsValid(target)) return {};
    Record(method, args);
    if (method == "getChannel") return channel_;
    if (method == "getWaterFallSetting") return waterFallSetting_;
    return {};
}

void SimulatedDevice::PollMessages(double realSeconds, std::vector<DeviceMessage>& out) {
    // A bad frame time must not run the clock backwards or poison it.
    if (std::isfinite(realSeconds) && realSeconds > 0.0) clock_ += realSeconds;
    if (pending_.empty()) return;
    const auto firstLater =
        std::find_if(pending_.begin(), pending_.end(),
                     [this](const Pending& p) { return p.due > clock_ + kClockSlack; });
    if (firstLater == pending_.begin()) return;
    for (auto it = pending_.begin(); it != firstLater; ++it)
        out.push_back(std::move(it->message));
    pending_.erase(pending_.begin(), firstLater);
}

void SimulatedDevice::AnswerDialog(std::size_t answer) {
    if (!exitDialogOpen_) return;
    exitDialogOpen_ = false;
    if (answer == 0 && exitHandler_) exitHandler_();
}

void SimulatedDevice::SetReplyMode(ReplyMode mode) {
    mode_ = mode;
    if (mode == ReplyMode::Manual) {
        std::erase_if(pending_, [](const Pending& p) { return p.automatic; });
        showingPatches_.clear();
    }
}

bool SimulatedDevice::LoadPolicy(const std::string& path) {
    return LoadReplyPolicy(path, policy_);
}

void SimulatedDevice::Send(std::string method, std::string text, double delaySeconds) {
    Schedule(delaySeconds, false, std::move(method), std::move(text));
}

std::string SimulatedDevice::AdReplyText(std::string_view type, std::string_view param,
                                         std::string_view msg) {
    // Ordered so the text reads as the SDK writes it: type, param, msg.
    nlohmann::ordered_json json;
    json["type"] = type;
    json["param"] = param;
    json["msg"] = msg;
    return json.dump();
}

std::string SimulatedDevice::PayReplyText(std::string_view param, std::string_view msg) {
    nlohmann::ordered_json json;
    json["param"] = param;
    json["msg"] = msg;
    return json.dump();
}

void SimulatedDevice::Schedule(double delaySeconds, bool automatic, std::string method,
                               std::string text) {
    const double delay = std::isfinite(delaySeconds) && delaySeconds > 0.0 ? delaySeconds : 0.0;
    Pending pending{clock_ + delay, automatic,
                    DeviceMessage{std::string(kReplyObject), std::move(method), std::move(text)}};
    // upper_bound puts it after every reply due at the same time: ties keep schedule order.
    const auto at =
        std::upper_bound(pending_.begin(), pending_.end(), pending.due,
                         [](double due, const Pending& other) { return due < other.due; });
    pending_.insert(at, std::move(pending));
}

void SimulatedDevice::ReplyByPolicy(std::string_view method, std::span<const DeviceArg> args) {
    if (method == "onQuitGame") {
        // the device's exit dialog: shown where a window can show it, else taken as confirmed
        if (dialogsShown_) {
            exitDialogOpen_ = true;
        } else if (exitHandler_) {
            exitHandler_();
        }
        return;
    }
    if (method == "pay") {
        const std::string param = args.size() > 3 ? DeviceArgText(args[3]) : std::string();
        const std::string_view outcome = policy_.payOutcome;
        const std::string_view msg = outcome == "paySuccess"  ? ""
                                     : outcome == "payFailed" ? "payment failed"
                                                              : "cancelled by the player";
        Schedule(0.0, true, policy_.payOutcome, PayReplyText(param, msg));
        return;
    }

    const AdMethod* ad = FindAdMethod(method);
    const std::string_view type = ad ? ad->type : ShownOnlyType(method);
    if (type.empty()) return;

    const std::string param = args.empty() ? std::string() : DeviceArgText(args.front());
    const auto reply = [&](double delay, const char* handler, std::string_view msg = "") {
        Schedule(delay, true, handler, AdReplyText(type, param, msg));
    };

    if (ad && ad->kind == AdKind::PatchClose) {
        const auto showing = std::find_if(showingPatches_.begin(), showingPatches_.end(),
                                          [&](const ShowingPatch& p) { return p.param == param; });
        if (showing == showingPatches_.end()) return;
        // The close carries the type the patch was shown with, whichever close was used.
        Schedule(0.0, true, "onAdClose", AdReplyText(showing->type, param, ""));
        showingPatches_.erase(showing);
        return;
    }

    const std::optional<int> placement = args.empty() ? std::nullopt : PlacementNumber(args[0]);
    if (placement && std::ranges::find(policy_.failingPlacements, *placement) !=
                         policy_.failingPlacements.end()) {
        reply(0.0, "onAdFailed", "no fill");
        return;
    }

    reply(0.0, "onAdShow");
    if (!ad) return;
    switch (ad->kind) {
        case AdKind::Interstitial:
            reply(policy_.interstitialSeconds, "onAdClose");
            break;
        case AdKind::Reward:
            reply(policy_.rewardSeconds, "onAdComplete");
            reply(policy_.rewardSeconds, "onAdClose");
            break;
        case AdKind::PatchShow: {
            const bool alreadyShowing = std::ranges::any_of(
                showingPatches_, [&](const ShowingPatch& p) { return p.param == param; });
            if (!alreadyShowing) showingPatches_.push_back({param, type});
            break;
        }
        case AdKind::PatchClose:
            break;
    }
}

}  // namespace fps
