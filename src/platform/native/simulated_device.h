#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device_bridge.h"
#include "platform/native/reply_policy.h"

namespace fps {

/// One call the game made on a handle of the simulated device.
struct DeviceCall {
    std::string method;
    std::vector<DeviceArg> args;

    /// The argument as DeviceArgText renders it; empty when there is no such argument.
    std::string ArgText(size_t i) const;
};

enum class ReplyMode {
    /// Replies to ad and payment requests by the reply policy.
    Auto,
    /// Never replies on its own; tests Send the replies they want.
    Manual,
};

/// The phone's native layer on desktop machines: one class with one activity object, which
/// records every call and answers ad and payment requests the way an ad SDK does, on a clock of
/// its own that only PollMessages moves, so tests and the scenario runner need no real waiting.
class SimulatedDevice final : public DeviceBridge {
public:
    static constexpr std::string_view kPlayerClass = kDevicePlayerClass;
    static constexpr std::string_view kActivityField = kDeviceActivityField;
    /// The scene object every reply goes to.
    static constexpr std::string_view kReplyObject = "SDKManager";

    SimulatedDevice();

    DeviceObject FindClass(std::string_view className) override;
    DeviceObject GetStaticObject(DeviceObject cls, std::string_view field) override;
    void Call(DeviceObject target, std::string_view method,
              std::span<const DeviceArg> args) override;
    std::string CallString(DeviceObject target, std::string_view method,
                           std::span<const DeviceArg> args) override;
    void PollMessages(double realSeconds, std::vector<DeviceMessage>& out) override;

    /// The most recent Call and CallString made on a valid handle, in order: at most
    /// kCallLogLimit of them, so a long run keeps a bounded log; the oldest are forgotten first.
    static constexpr std::size_t kCallLogLimit = 4096;
    const std::vector<DeviceCall>& Calls() const { return calls_; }
    /// How many calls were forgotten before Calls().front(): call n of the run (from 0) is
    /// Calls()[n - ForgottenCalls()] while it is kept.
    std::size_t ForgottenCalls() const { return forgottenCalls_; }

    /// Switching to Manual also drops the policy's replies that are still pending; replies
    /// given to Send stay.
    void SetReplyMode(ReplyMode mode);
    ReplyMode Mode() const { return mode_; }

    /// Logs and falls back to the default policy when the file is bad; false then.
    bool LoadPolicy(const std::string& path);
    void SetPolicy(ReplyPolicy policy) { policy_ = std::move(policy); }
    const ReplyPolicy& Policy() const { return policy_; }

    /// What CallString "getChannel" answers; "xiaomi" unless told otherwise.
    void SetChannel(std::string channel) { channel_ = std::move(channel); }
    /// What CallString "getWaterFallSetting" answers, whatever its arguments; "{}" by default.
    void SetWaterFallSetting(std::string settingJson) {
        waterFallSetting_ = std::move(settingJson);
    }

    /// What the device's exit flow does once the player confirms it ("onQuitGame" in Auto
    /// mode); nothing when not set.
    void SetExitHandler(std::function<void()> handler) { exitHandler_ = std::move(handler); }
    /// Whether someone shows the device's dialogs (a window): then "onQuitGame" opens the exit
    /// dialog and the flow ends only on its Yes. Without (headless runs, scripts) the player
    /// confirms at once.
    void SetDialogsShown(bool shown) { dialogsShown_ = shown; }
    /// The exit dialog while it is open; answer 0 is Yes, 1 is No.
    static constexpr std::string_view kExitQuestion = "Quit the game?";
    const DeviceDialog* ShowingDialog() const override {
        return exitDialogOpen_ ? &exitDialog_ : nullptr;
    }
    void AnswerDialog(std::size_t answer) override;

    /// Queues a reply to kReplyObject, due `delaySeconds` of device time from now (in any mode).
    void Send(std::string method, std::string text, double delaySeconds = 0.0);
    /// Seconds of real time the device has been polled for.
    double Clock() const { return clock_; }

    /// {"type":..,"param":..,"msg":..}, as ad replies carry.
    static std::string AdReplyText(std::string_view type, std::string_view param,
                                   std::string_view msg);
    /// {"param":..,"msg":..}, as payment replies carry.
    static std::string PayReplyText(std::string_view param, std::string_view msg);

private:
    struct Pending {
        double due = 0.0;
        bool automatic = false;
        DeviceMessage message;
    };
    struct ShowingPatch {
        std::string param;
        std::string_view type;
    };

    bool IsValid(DeviceObject object) const;
    void Schedule(double delaySeconds, bool automatic, std::string method, std::string text);
    void ReplyByPolicy(std::string_view method, std::span<const DeviceArg> args);
    void Record(std::string_view method, std::span<const DeviceArg> args);

    ReplyMode mode_ = ReplyMode::Auto;
    ReplyPolicy policy_;
    std::string channel_ = "xiaomi";
    std::string waterFallSetting_ = "{}";
    double clock_ = 0.0;
    std::vector<DeviceCall> calls_;
    std::size_t forgottenCalls_ = 0;
    // Kept sorted by due time, equal times in the order they were scheduled, so a poll takes a
    // prefix and never has to sort.
    std::vector<Pending> pending_;
    std::vector<ShowingPatch> showingPatches_;
    std::function<void()> exitHandler_;
    bool dialogsShown_ = false;
    bool exitDialogOpen_ = false;
    DeviceDialog exitDialog_{std::string(kExitQuestion), {"Yes", "No"}};
};

}  // namespace fps
