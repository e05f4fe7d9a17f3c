/*
 * Turns a JSON file into a reply policy, all or nothing. The small readers each check one kind of
 * value and write their output only on success, while the loader matches keys to readers, logs
 * each problem and decides at the end whether the parsed policy or the defaults reach the caller.
 */
#include "platform/native/reply_policy.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/log/log.h"

namespace fps {

namespace {

bool ReadSeconds(const nlohmann::json& value, double& out) {
    if (!value.is_number()) return false;
    const double seconds = value.get<double>();
    // Zero passes, so a policy may ask for a reply with no delay.
    if (!std::isfinite(seconds) || seconds < 0.0) return false;
    out = seconds;
    return true;
}

bool ReadPlacements(const nlohmann::json& value, std::vector<int>& out) {
    if (!value.is_array()) return false;
    std::vector<int> placements;
    for (const auto& item : value) {
        if (!item.is_number_integer()) return false;
        // The parser stores non-negative integers as unsigned, so the two signs are range-checked
        // separately. Without this, 3000000000 would be narrowed to a different int and name the
        // wrong placement.
        if (item.is_number_unsigned()) {
            if (item.get<std::uint64_t>() >
                static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
                return false;
            }
        } else {
            const auto number = item.get<std::int64_t>();
            if (number < std::numeric_limits<int>::min() ||
                number > std::numeric_limits<int>::max()) {
                return false;
            }
        }
        placements.push_back(item.get<int>());
    }
    // Assigned only once every item has passed, so a bad item leaves the caller's list as it was.
    out = std::move(placements);
    return true;
}

bool ReadPayOutcome(const nlohmann::json& value, std::string& out) {
    if (!value.is_string()) return false;
    const auto& text = value.get_ref<const std::string&>();
    if (text != "paySuccess" && text != "payFailed" && text != "payCancel") return false;
    out = text;
    return true;
}

void Fail(const std::string& path, std::string_view problem) {
    std::string line = "device policy ";
    line += path;
    line += ": ";
    line += problem;
    line += "; using the default reply policy";
    Log::Error(line);
}

}  // namespace

bool LoadReplyPolicy(const std::string& path, ReplyPolicy& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        Fail(path, "cannot open the file");
        out = ReplyPolicy{};
        return false;
    }

    nlohmann::json root;
    try {
        root = nlohmann::json::parse(file);
    } catch (const nlohmann::json::exception& error) {
        Fail(path, std::string("not valid JSON (") + error.what() + ")");
        out = ReplyPolicy{};
        return false;
    }
    if (!root.is_object()) {
        Fail(path, "the file must hold one JSON object");
        out = ReplyPolicy{};
        return false;
    }

    // Starts from the defaults, so keys absent from the file keep them; an empty object loads
    // successfully.
    ReplyPolicy policy;
    bool ok = true;
    // Every bad field is reported, so one run shows all that needs fixing.
    for (const auto& [key, value] : root.items()) {
        // Doubles as the failure flag: it stays null unless a reader rejects the value.
        const char* expected = nullptr;
        if (key == "interstitialSeconds") {
            if (!ReadSeconds(value, policy.interstitialSeconds))
                expected = "a number of seconds >= 0";
        } else if (key == "rewardSeconds") {
            if (!ReadSeconds(value, policy.rewardSeconds)) expected = "a number of seconds >= 0";
        } else if (key == "failingPlacements") {
            if (!ReadPlacements(value, policy.failingPlacements)) expected = "an array of integers";
        } else if (key == "payOutcome") {
            if (!ReadPayOutcome(value, policy.payOutcome)) {
                expected = "\"paySuccess\", \"payFailed\" or \"payCancel\"";
            }
        } else {
            Fail(path, "unknown field \"" + key + "\"");
            ok = false;
            continue;
        }
        if (expected) {
            Fail(path, "field \"" + key + "\" must be " + expected + ", not " + value.dump());
            ok = false;
        }
    }
    // One bad field discards the good ones too: with rewardSeconds 2 and payOutcome "maybe", the
    // caller gets the default 5 seconds and false.
    out = ok ? std::move(policy) : ReplyPolicy{};
    return ok;
}

}  // namespace fps
