/*
 * Checks a simulated device: calls made on its objects are logged in order, and ad and payment
 * requests queue timed replies that polling hands out. Time is given by the seconds passed to a
 * poll, so long delays are tested without waiting. A ReplyPolicy sets delays, failing placements
 * and the payment outcome, while Manual mode stops automatic replies. Reply text and policy
 * loading from JSON are tested without the fixture.
 */
#include "platform/native/simulated_device.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/log/log.h"
#include "platform/prefs/private_temp_folder.h"

namespace fps {
namespace {

class SimulatedDeviceTest : public ::testing::Test {
protected:
    void Call(std::string_view method, std::vector<DeviceArg> args = {}) {
        device.Call(activity, method, args);
    }

    std::vector<DeviceMessage> Poll(double seconds) {
        std::vector<DeviceMessage> out;
        device.PollMessages(seconds, out);
        return out;
    }

    // Each reply as "handler type param", which is what the ad manager acts on.
    static std::vector<std::string> Summary(const std::vector<DeviceMessage>& messages) {
        std::vector<std::string> lines;
        for (const DeviceMessage& m : messages) {
            EXPECT_EQ(m.objectName, "SDKManager");
            const auto json = nlohmann::json::parse(m.text);
            std::string line = m.method;
            // Ad replies carry a "type" and payment replies do not, so the word is added when
            // present. "param" is a JSON string even where the call passed a number: placement 12
            // comes back as "12".
            if (json.contains("type")) line += " " + json["type"].get<std::string>();
            line += " " + json["param"].get<std::string>();
            lines.push_back(line);
        }
        return lines;
    }

    using Lines = std::vector<std::string>;

    // Members are initialised in declaration order, so device has to come before playerClass, and
    // playerClass before activity, whose initialiser uses both.
    SimulatedDevice device;
    DeviceObject playerClass = device.FindClass(SimulatedDevice::kPlayerClass);
    DeviceObject activity = device.GetStaticObject(playerClass, "currentActivity");
};

TEST_F(SimulatedDeviceTest, ALongRunKeepsOnlyTheLatestCallsAndCountsTheRest) {
    device.SetReplyMode(ReplyMode::Manual);
    // Well past the limit, so older calls must have been dropped. The log may hold fewer than
    // kCallLogLimit calls, but together with ForgottenCalls() it must account for the total: if
    // 255 of 305 were forgotten, 50 remain and the front one is call 255.
    const std::size_t total = SimulatedDevice::kCallLogLimit * 3 + 5;
    for (std::size_t i = 0; i < total; ++i)
        Call("tdEvent", {std::to_string(i)});
    const auto& calls = device.Calls();
    ASSERT_LE(calls.size(), SimulatedDevice::kCallLogLimit);
    EXPECT_EQ(device.ForgottenCalls() + calls.size(), total);
    // call n of the run sits at n - ForgottenCalls()
    EXPECT_EQ(calls.front().ArgText(0), std::to_string(device.ForgottenCalls()));
    EXPECT_EQ(calls.back().ArgText(0), std::to_string(total - 1));
}

TEST_F(SimulatedDeviceTest, RecordsEveryCallInOrderWithItsArguments) {
    ASSERT_TRUE(playerClass);
    ASSERT_TRUE(activity);
    EXPECT_NE(playerClass, activity);

    Call("initSDK");
    Call("tdEvent", {std::string("level"), std::vector<std::string>{"id", "3"}});
    device.CallString(activity, "getChannel", {});
    device.Call(playerClass, "showToast", std::vector<DeviceArg>{std::string("hi")});
    Call("pay", {std::string("gems"), std::string("100 gems"), 600, -7});

    const auto& calls = device.Calls();
    ASSERT_EQ(calls.size(), 5u);
    std::vector<std::string> rendered;
    for (const DeviceCall& call : calls) {
        std::string line = call.method + "(";
        for (size_t i = 0; i < call.args.size(); ++i)
            line += (i ? "|" : "") + call.ArgText(i);
        rendered.push_back(line + ")");
    }
    EXPECT_EQ(rendered, (Lines{"initSDK()", "tdEvent(level|[id,3])", "getChannel()",
                               "showToast(hi)", "pay(gems|100 gems|600|-7)"}));
    // An index past the last argument gives an empty string, so callers need not check the
    // argument count first.
    EXPECT_EQ(calls[4].ArgText(9), "");
    EXPECT_EQ(DeviceArgText(std::vector<std::string>{}), "[]");
}

TEST_F(SimulatedDeviceTest, UnknownLookupsGiveNoneAndCallsOnNoneAreNotRecorded) {
    EXPECT_FALSE(device.FindClass("engine.player.Other"));
    EXPECT_FALSE(device.GetStaticObject(playerClass, "otherActivity"));
    EXPECT_FALSE(device.GetStaticObject(activity, "currentActivity"));
    EXPECT_FALSE(device.GetStaticObject(DeviceObject{}, "currentActivity"));

    // An empty handle and one that the device did not hand out are treated alike: the call is not
    // logged, no ad reply is queued, and a string call returns "" even for getChannel.
    for (DeviceObject bad : {DeviceObject{}, DeviceObject{99}}) {
        device.Call(bad, "showInterstitialAd", std::vector<DeviceArg>{1});
        EXPECT_EQ(device.CallString(bad, "getChannel", {}), "");
    }
    EXPECT_TRUE(device.Calls().empty());
    EXPECT_TRUE(Poll(100).empty());
}

TEST_F(SimulatedDeviceTest, AnswersStringCalls) {
    const std::vector<DeviceArg> two{1, 2};
    EXPECT_EQ(device.CallString(activity, "getChannel", {}), "xiaomi");
    EXPECT_EQ(device.CallString(activity, "getWaterFallSetting", two), "{}");
    EXPECT_EQ(device.CallString(activity, "getSomethingElse", {}), "");

    device.SetChannel("huawei");
    device.SetWaterFallSetting(R"({"order":[1,2]})");
    EXPECT_EQ(device.CallString(activity, "getChannel", {}), "huawei");
    EXPECT_EQ(device.CallString(activity, "getWaterFallSetting", two), R"({"order":[1,2]})");
}

TEST_F(SimulatedDeviceTest, InterstitialClosesAfterItsRealTimeAndNotBefore) {
    struct Case {
        const char* method;
        const char* type;
    };
    for (const Case& c : {Case{"showWaterFallInterstitialAd", "interstitial"},
                          Case{"showInterstitialAd", "interstitial"},
                          Case{"showNativeInterstitialAd", "nativeInterstitial"},
                          Case{"showMultipleNativeInterstitialAd", "nativeInterstitial"},
                          Case{"showFullVideo", "fullVideo"}}) {
        SCOPED_TRACE(c.method);
        ReplyPolicy policy;
        policy.interstitialSeconds = 2.0;
        device.SetPolicy(policy);

        Call(c.method, {12});
        const std::string type = c.type;
        EXPECT_EQ(Summary(Poll(0)), (Lines{"onAdShow " + type + " 12"}));
        std::vector<DeviceMessage> early;
        // 119 frames of 1/60 s come to about 1.983 s, just short of the 2 s set above. The next
        // frame is the 120th and must bring the close, so small steps have to add up without
        // slipping a frame.
        for (int frame = 0; frame < 119; ++frame)
            device.PollMessages(1.0 / 60.0, early);
        EXPECT_TRUE(early.empty());
        EXPECT_EQ(Summary(Poll(1.0 / 60.0)), (Lines{"onAdClose " + type + " 12"}));
        EXPECT_TRUE(Poll(100).empty());
    }
}

TEST_F(SimulatedDeviceTest, RewardCompletesThenClosesAfterItsRealTime) {
    for (const char* method : {"showWaterFallRewardAd", "showRewardVideo"}) {
        SCOPED_TRACE(method);
        Call(method, {4});
        EXPECT_EQ(Summary(Poll(0)), (Lines{"onAdShow reward 4"}));
        // No policy is set, so the default reward time of 5 s applies: 4.9 s is too early and the
        // further 0.1 s reaches it. Completion and close fall due together, and completion must
        // come first.
        EXPECT_TRUE(Poll(4.9).empty());
        EXPECT_EQ(Summary(Poll(0.1)), (Lines{"onAdComplete reward 4", "onAdClose reward 4"}));
    }
}

TEST_F(SimulatedDeviceTest, RepliesComeInDueOrderAcrossRequests) {
    Call("showRewardVideo", {1});     // closes at 5 s
    Call("showInterstitialAd", {2});  // closes at 3 s
    Call("showBanner", {3});          // shown, never closes
    Call("showToast", {std::string("x")});
    // One long poll covers the due times of the whole batch. The shows come first, in request
    // order; then the interstitial, asked for second, closes at 3 s, ahead of the reward at 5 s.
    // The toast gets no reply.
    EXPECT_EQ(Summary(Poll(10)),
              (Lines{"onAdShow reward 1", "onAdShow interstitial 2", "onAdShow banner 3",
                     "onAdClose interstitial 2", "onAdComplete reward 1", "onAdClose reward 1"}));
}

TEST_F(SimulatedDeviceTest, FailingPlacementRepliesOnlyFailure) {
    ReplyPolicy policy;
    policy.failingPlacements = {7};
    device.SetPolicy(policy);
    struct Case {
        const char* method;
        const char* type;
    };
    for (const Case& c :
         {Case{"showInterstitialAd", "interstitial"}, Case{"showWaterFallRewardAd", "reward"},
          Case{"showWaterFallPatchAd", "patch"}, Case{"showNativeBanner", "nativeBanner"},
          Case{"showFloatIcon", "floatIcon"}}) {
        SCOPED_TRACE(c.method);
        Call(c.method, {7});
        const auto replies = Poll(100);
        EXPECT_EQ(Summary(replies), (Lines{std::string("onAdFailed ") + c.type + " 7"}));
        Call(c.method, {8});
        EXPECT_EQ(Summary(Poll(0)), (Lines{std::string("onAdShow ") + c.type + " 8"}));
        // Clears the close that the interstitial and reward ads still have pending, so that it
        // does not turn up in the next case.
        Poll(100);
    }
    // A failed patch never showed, so closing it says nothing.
    Call("closeWaterFallPatchAd", {7});
    EXPECT_TRUE(Poll(0).empty());
}

// The replies' text is what the native side writes, the JSON library's dump byte for byte,
// whatever the strings hold.
TEST(SimulatedDeviceReplyTest, ReplyTextIsTheJsonLibrarysDump) {
    // Mixes characters that JSON must escape with ones that pass through, such as the slash and
    // UTF-8 bytes. The entry holding a NUL states its length, as a string_view made from the bare
    // literal would end there.
    const std::string_view strings[] = {"",
                                        "1300",
                                        "interstitial",
                                        "quote \" backslash \\ slash /",
                                        "\b\f\n\r\t",
                                        std::string_view("\x01\x1f\x00", 3),
                                        "\x7f",
                                        "caf\xc3\xa9",
                                        "a longer message than the small string buffer holds"};
    for (std::string_view text : strings) {
        SCOPED_TRACE(text);
        // ordered_json keeps keys in insertion order; plain json sorts them, which would put msg
        // before param and type and break the byte comparison.
        nlohmann::ordered_json ad;
        ad["type"] = text;
        ad["param"] = "7";
        ad["msg"] = text;
        EXPECT_EQ(SimulatedDevice::AdReplyText(text, "7", text), ad.dump());
        nlohmann::ordered_json pay;
        pay["param"] = text;
        pay["msg"] = "";
        EXPECT_EQ(SimulatedDevice::PayReplyText(text, ""), pay.dump());
    }
}

TEST_F(SimulatedDeviceTest, PayRepliesThePolicyOutcomeWithTheParam) {
    for (const char* outcome : {"paySuccess", "payFailed", "payCancel"}) {
        SCOPED_TRACE(outcome);
        ReplyPolicy policy;
        policy.payOutcome = outcome;
        device.SetPolicy(policy);
        // The fourth argument is the one that comes back as the reply's param; the outcome becomes
        // the reply's method name, and it arrives without delay.
        Call("pay", {std::string("gems"), std::string("100 gems"), 600, std::string("order-9")});
        const auto replies = Poll(0);
        EXPECT_EQ(Summary(replies), (Lines{std::string(outcome) + " order-9"}));
    }
}

TEST_F(SimulatedDeviceTest, ManualModeNeverRepliesOnItsOwn) {
    Call("showRewardVideo", {1});  // pending when the mode changes
    // The switch drops replies already queued, even the onAdShow that was due at once, while calls
    // go on being logged.
    device.SetReplyMode(ReplyMode::Manual);
    Call("showInterstitialAd", {2});
    Call("pay", {std::string("a"), std::string("b"), 1, std::string("p")});
    Call("showWaterFallPatchAd", {3});
    EXPECT_EQ(device.Calls().size(), 4u);
    EXPECT_TRUE(Poll(100).empty());

    // Replies sent by hand still work in this mode. The 2 s delay counts from this call, not from
    // the start, since 100 s have already been polled.
    device.Send("onAdReady", SimulatedDevice::AdReplyText("reward", "1", ""), 2.0);
    EXPECT_TRUE(Poll(1.5).empty());
    EXPECT_EQ(Summary(Poll(0.5)), (Lines{"onAdReady reward 1"}));
}

TEST_F(SimulatedDeviceTest, PatchClosesOnlyWhileShowing) {
    Call("closeWaterFallPatchAd", {5});
    EXPECT_TRUE(Poll(0).empty());

    Call("showWaterFallPatchAd", {5});
    EXPECT_EQ(Summary(Poll(0)), (Lines{"onAdShow patch 5"}));
    Call("closeWaterFallPatchAd", {6});
    EXPECT_TRUE(Poll(100).empty());  // a patch never closes on its own
    Call("closeWaterFallPatchAd", {5});
    EXPECT_EQ(Summary(Poll(0)), (Lines{"onAdClose patch 5"}));
    Call("closeWaterFallPatchAd", {5});
    EXPECT_TRUE(Poll(0).empty());

    // The patch counts as showing from the call itself, not from when its onAdShow is polled, so a
    // close made straight away is still answered.
    Call("showNativePatch", {5});
    Call("closeNativePatch", {5});
    EXPECT_EQ(Summary(Poll(0)), (Lines{"onAdShow nativePatch 5", "onAdClose nativePatch 5"}));
}

TEST(ReplyPolicyTest, BadFileFallsBackToDefaultsWithAnErrorNamingFileAndField) {
    const PrivateTempFolder folder("fps_device_test_");
    const std::filesystem::path& dir = folder.path();
    ASSERT_FALSE(dir.empty());
    struct Case {
        const char* contents;  // null: no file at all
        const char* mentions;
    };
    // The file must hold an object whose fields have the right type and range: -1 seconds, a
    // placement too big for a 32-bit int and an unlisted outcome are refused. An unknown key is
    // refused too, so the misspelt "rewardSecond" is reported rather than ignored.
    for (const Case& c :
         {Case{nullptr, "cannot open"}, Case{"{ \"rewardSeconds\": ", "JSON"},
          Case{"[1, 2]", "object"}, Case{R"({"rewardSeconds": "five"})", "\"rewardSeconds\""},
          Case{R"({"interstitialSeconds": -1})", "\"interstitialSeconds\""},
          Case{R"({"failingPlacements": [1, "2"]})", "\"failingPlacements\""},
          Case{R"({"failingPlacements": [5000000000]})", "\"failingPlacements\""},
          Case{R"({"payOutcome": "payLater"})", "\"payOutcome\""},
          Case{R"({"rewardSecond": 5})", "\"rewardSecond\""}}) {
        SCOPED_TRACE(c.mentions);
        const std::string path = (dir / "device.json").string();
        std::filesystem::remove(path);
        // The temporary stream closes at the end of this statement, so the text is written out
        // before LoadPolicy opens the file.
        if (c.contents) std::ofstream(path) << c.contents;

        SimulatedDevice device;
        // Starts from a policy that differs from the defaults, so the comparison below proves that
        // a failed load resets it instead of leaving it alone.
        ReplyPolicy odd;
        odd.rewardSeconds = 1.0;
        odd.failingPlacements = {3};
        device.SetPolicy(odd);

        CaptureLogSink sink;
        ScopedLogSink scoped(&sink);
        EXPECT_FALSE(device.LoadPolicy(path));
        EXPECT_EQ(device.Policy(), ReplyPolicy{});
        ASSERT_EQ(sink.Lines().size(), 1u);
        EXPECT_EQ(sink.Lines()[0].level, LogLevel::Error);
        EXPECT_NE(sink.Lines()[0].text.find(path), std::string::npos) << sink.Lines()[0].text;
        EXPECT_NE(sink.Lines()[0].text.find(c.mentions), std::string::npos) << sink.Lines()[0].text;
    }

    const std::string path = (dir / "good.json").string();
    std::ofstream(path) << R"({"interstitialSeconds": 1, "failingPlacements": [2, 3],
                               "payOutcome": "payCancel"})";
    ReplyPolicy loaded;
    CaptureLogSink sink;
    ScopedLogSink scoped(&sink);
    EXPECT_TRUE(LoadReplyPolicy(path, loaded));
    EXPECT_TRUE(sink.Lines().empty());
    // Fields that the file leaves out, such as rewardSeconds, must hold their defaults, so
    // expected starts from a default policy.
    ReplyPolicy expected;
    expected.interstitialSeconds = 1.0;
    expected.failingPlacements = {2, 3};
    expected.payOutcome = "payCancel";
    EXPECT_EQ(loaded, expected);
}

}  // namespace
}  // namespace fps
