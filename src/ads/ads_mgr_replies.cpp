/*
 * Receives the native side's reply texts and runs the actions that the request methods stored. A
 * show, close, failure or completion reply is parsed as JSON, its param becomes a placement
 * number, and that number selects an entry in the table for that event. Unreadable texts and
 * unknown placements run no action. Ready, click and payment replies are only logged.
 */
#include <charconv>
#include <optional>
#include <string>

#include "ads/ads_mgr.h"
#include "platform/log/log.h"
#include "platform/reflect/json_record.h"

namespace fps {

namespace {
/// The placement number of a reply: its param as a decimal 32-bit integer.
std::optional<std::int32_t> PlacementOf(const CallBackJson& reply) {
    // The whole text has to be one number in the 32-bit range: "101" and "+101" both give 101,
    // while "101x", "+" and an empty text give nothing.
    if (!reply.param) return std::nullopt;
    const std::string& text = *reply.param;
    std::int32_t key = 0;
    const char* begin = text.data();
    // std::from_chars accepts a minus sign but not a plus, so a leading plus is stepped over
    // first.
    if (!text.empty() && text.front() == '+') ++begin;
    auto [end, error] = std::from_chars(begin, text.data() + text.size(), key);
    if (error != std::errc() || end != text.data() + text.size() || begin == end)
        return std::nullopt;
    return key;
}

// A text that does not parse and a param that is no number look the same to the caller, and the
// parser's error message is dropped.
std::optional<std::int32_t> ReadPlacement(const std::string& text, CallBackJson& reply) {
    std::string error;
    if (!ReadJsonRecord(text, reply, error)) return std::nullopt;
    return PlacementOf(reply);
}

// Uses find because indexing would add an empty entry for each unknown placement. The entry stays
// in the table after it has run.
void RunEntry(const std::map<std::int32_t, Action>& table, std::int32_t key) {
    auto entry = table.find(key);
    if (entry != table.end()) RunIfSet(entry->second);
}
}  // namespace

void AdsMgr::onAdReady(std::string text) {
    Log::Info("QZplay_onAdReady:{}", text);
}

void AdsMgr::onAdShow(std::string text) {
    Log::Info("QZplay_onAdShow:{}", text);
    CallBackJson reply;
    if (auto key = ReadPlacement(text, reply)) RunEntry(onAdShowDic, *key);
}

void AdsMgr::onAdClick(std::string text) {
    Log::Info("QZplay_onAdClick:{}", text);
}

void AdsMgr::onAdClose(std::string text) {
    Log::Info("QZplay_onAdClose:{}", text);
    CallBackJson reply;
    auto key = ReadPlacement(text, reply);
    if (!key) return;
    auto entry = onAdCloseDic.find(*key);
    if (entry == onAdCloseDic.end() || !entry->second) return;
    // empty the entry before running it, so an action that requests the same placement again
    // keeps its new entry
    Action action = std::move(entry->second);
    // Moving alone need not leave the entry empty. Clearing it makes a second close reply for the
    // same request do nothing.
    entry->second = nullptr;
    action();
}

void AdsMgr::onAdFailed(std::string text) {
    Log::Info("QZplay_onAdFailed:{}", text);
    CallBackJson reply;
    std::string error;
    if (!ReadJsonRecord(text, reply, error)) return;
    // The comparison is on text, and the notice appears before any stored action runs.
    // RequestRewardVideoAd stores no failure action, so after a failed video the gate is reopened
    // by the cool-down.
    if (reply.param && *reply.param == std::to_string(m_RewardVideoAdParam))
        ShowToast("暂无广告资源");
    if (auto key = PlacementOf(reply)) RunEntry(onAdFailedDic, *key);
}

void AdsMgr::onAdComplete(std::string text) {
    Log::Info("QZplay_onAdComplete:{}", text);
    CallBackJson reply;
    std::string error;
    bool parsed = ReadJsonRecord(text, reply, error);
    Log::Info("QZ :{}", reply.type.value_or(""));
    Log::Info("QZ :{}", reply.param.value_or(""));
    Log::Info("QZ :{}", reply.msg.value_or(""));
    // The fields above are logged even when parsing failed, but only a parsed reply may select an
    // action.
    auto key = parsed ? PlacementOf(reply) : std::nullopt;
    if (!key) return;
    Log::Error("===>>>{}", *key);
    auto entry = onAdCompleteDic.find(*key);
    if (entry == onAdCompleteDic.end()) return;
    Log::Error("===>>>1");
    // The copy keeps the action alive while it runs, even if it stores a new one under the same
    // placement. For placement 101 this is the action that grants the reward and reopens the gate.
    Action action = entry->second;
    Log::Error("===>>>2");
    if (!action) return;
    action();
    Log::Error("===>>>3");
}

// The raw text is logged before parsing, so an unreadable reply still leaves a trace.
void AdsMgr::LogPayReply(const char* prefix, const std::string& text) {
    Log::Info("{}{}", prefix, text);
    payCallBackInfo reply;
    std::string error;
    if (!ReadJsonRecord(text, reply, error)) return;
    Log::Info("QZ :{}", reply.param.value_or(""));
    Log::Info("QZ :{}", reply.msg.value_or(""));
}

void AdsMgr::paySuccess(std::string text) {
    LogPayReply("QZ_LOG_paySuccess : ", text);
}
void AdsMgr::payFailed(std::string text) {
    LogPayReply("QZ_LOG_payFailed : ", text);
}
void AdsMgr::payCancel(std::string text) {
    LogPayReply("QZ_LOG_payCancel : ", text);
}

}  // namespace fps
