#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fps {

/// The engine's player class on the device, whose static field "currentActivity" is the
/// running activity.
inline constexpr std::string_view kDevicePlayerClass = "engine.player.Player";
inline constexpr std::string_view kDeviceActivityField = "currentActivity";

/// One argument of a call to the device's native layer: an int, a string or a string array.
using DeviceArg = std::variant<int, std::string, std::vector<std::string>>;

/// A handle to a class or an object of the device's native layer; 0 is none.
struct DeviceObject {
    std::uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(DeviceObject, DeviceObject) = default;
};

/// A message from the native layer to a scene object: the named operation is called on the
/// object of that name with the text as its one argument.
struct DeviceMessage {
    std::string objectName;
    std::string method;
    std::string text;
};

/// A dialog the native layer shows over the game, as a phone shows its own dialogs above the
/// game's view (the exit dialog): the question and its answers, in order.
struct DeviceDialog {
    std::string question;
    std::vector<std::string> answers;
};

/// The bridge to the device's native layer. The game reaches the native side only through this
/// interface; the backend is the simulated device (platform/native) on desktop machines.
class DeviceBridge {
public:
    virtual ~DeviceBridge() = default;

    /// Looks up a class by its name; none when the device has no such class.
    virtual DeviceObject FindClass(std::string_view className) = 0;
    /// Reads a static object field of a class; none when absent.
    virtual DeviceObject GetStaticObject(DeviceObject cls, std::string_view field) = 0;
    /// Calls a method by name on an object; a call on none does nothing.
    virtual void Call(DeviceObject target, std::string_view method,
                      std::span<const DeviceArg> args) = 0;
    /// Calls a method that returns a string; empty when the target is none.
    virtual std::string CallString(DeviceObject target, std::string_view method,
                                   std::span<const DeviceArg> args) = 0;
    /// Moves the messages that are due after `realSeconds` more of real time into `out`.
    /// The engine calls it once a frame, between frames, and delivers them in order.
    virtual void PollMessages(double realSeconds, std::vector<DeviceMessage>& out) = 0;

    /// The dialog the native layer shows now, or null; the game runs on behind it.
    virtual const DeviceDialog* ShowingDialog() const { return nullptr; }
    /// The player's answer to the dialog showing, an index into its answers; it then closes.
    virtual void AnswerDialog(std::size_t /*answer*/) {}
};

/// Renders an argument as the scenario runner and the logs show it: ints in decimal, strings as
/// they are, arrays as [a,b,c].
std::string DeviceArgText(const DeviceArg& arg);

}  // namespace fps
