// Replies from the device are outside input: whatever their text, a handler logs, refuses what
// it cannot read, and the manager keeps working for the replies that follow.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_mgr.h"
#include "support/level_fixture.h"

namespace fps {
namespace {

using test::GameplayWorld;
using ::testing::HasSubstr;

// Gives balanced brackets: '[' and ']' with depth 2 make "[[]]", so only the depth makes the text
// unusual.
std::string Nested(char open, char close, int depth) {
    return std::string(static_cast<std::size_t>(depth), open) +
           std::string(static_cast<std::size_t>(depth), close);
}

// Depth 2 gives {"param":{"param":1}}: well-formed objects whose only oddity is how deep they go.
std::string NestedObjects(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += R"({"param":)";
    text += "1";
    for (int i = 0; i < depth; ++i)
        text += "}";
    return text;
}

// Mixes broken JSON with well-formed JSON of the wrong shape or value: numbers beyond a double's
// range, deep nesting, an unclosed object, an unquoted 17, "17 " with a trailing space, a number
// too large for 32 bits, bytes that are not UTF-8 and an escaped NUL between two digits. Several
// come close to 17, the key the callbacks are registered under, so a lenient reading would show up
// in the counters.
const std::vector<std::string>& HostileTexts() {
    static const std::vector<std::string> texts = {
        R"({"type":"show","param":1e400,"msg":""})",
        R"({"type":"show","param":-1e400,"msg":""})",
        R"({"param":)" + std::string(5000, '7') + "}",
        R"({"param":"17","msg":)" + Nested('[', ']', 10000) + "}",
        NestedObjects(10000),
        Nested('[', ']', 300),
        R"({"param":"17")",
        R"({"param":17})",
        R"({"param":"17 "})",
        R"({"param":"99999999999"})",
        "{\"param\":\"17\",\"msg\":\"\xff\xfe\"}",
        "{\"param\":\"1\\u00007\"}",
        R"(["param","17"])",
        "null",
        "",
        "\x01\x02 not json",
    };
    return texts;
}

const char* const kHandlers[] = {"onAdReady",  "onAdShow",   "onAdClick",
                                 "onAdClose",  "onAdFailed", "onAdComplete",
                                 "paySuccess", "payFailed",  "payCancel"};

// How often each registered callback ran, which shows whether a reply was acted on and not merely
// logged.
struct Counters {
    int shown = 0, closed = 0, failed = 0, completed = 0;
};

class HostileReplies : public ::testing::Test {
protected:
    // The component is looked up under SDKManager, the name the messages are sent to, although the
    // scene declares its object as Ads. Show, close and failure are registered under 17 and
    // completion under 101, so the valid replies have to carry those numbers.
    void SetUp() override {
        game.AddScene("Ads", R"({"objects": [{"name": "Ads", "components": [
            {"type": "AdsMgr"}]}]})");
        game.Load("Ads");
        ads = &game.Get<AdsMgr>("SDKManager");
        ads->onAdShowDic[17] = [this] { ++counters.shown; };
        ads->onAdCloseDic[17] = [this] { ++counters.closed; };
        ads->onAdFailedDic[17] = [this] { ++counters.failed; };
        ads->onAdCompleteDic[101] = [this] { ++counters.completed; };
    }

    GameplayWorld game;
    AdsMgr* ads = nullptr;
    Counters counters;
};

TEST_F(HostileReplies, EveryHandlerRefusesHostileTextsAndTheValidRepliesAfterThemRunOnce) {
    for (const char* handler : kHandlers) {
        for (const std::string& text : HostileTexts()) {
            // Clearing before each message makes the front line belong to this handler and this
            // text.
            game.log.Clear();
            EXPECT_TRUE(game.world().SendMessage("SDKManager", handler, text))
                << handler << " " << text.substr(0, 40);
            // the first line of each handler is written whatever the text
            ASSERT_FALSE(game.log.Lines().empty()) << handler;
            EXPECT_THAT(game.log.Lines().front().text, HasSubstr(handler));
        }
    }
    // Nine handlers with sixteen texts make 144 messages, and none of them may reach a callback.
    EXPECT_EQ(counters.shown + counters.closed + counters.failed + counters.completed, 0);

    game.world().SendMessage("SDKManager", "onAdShow", R"({"param":"17"})");
    game.world().SendMessage("SDKManager", "onAdFailed", R"({"param":"17"})");
    game.world().SendMessage("SDKManager", "onAdClose", R"({"param":"17"})");
    // The second close for 17 must not run the callback again: closed is expected to stay at 1.
    game.world().SendMessage("SDKManager", "onAdClose", R"({"param":"17"})");
    game.world().SendMessage("SDKManager", "onAdComplete", R"({"param":"101"})");
    EXPECT_EQ(counters.shown, 1);
    EXPECT_EQ(counters.failed, 1);
    EXPECT_EQ(counters.closed, 1);
    EXPECT_EQ(counters.completed, 1);
}

// Both 1e400 and an unquoted 7 count as unreadable here, just like plain text: the reply is logged
// as it came and nothing follows.
TEST_F(HostileReplies, APayReplyThatIsNotJsonWritesOnlyItsFirstLine) {
    for (const char* handler : {"paySuccess", "payFailed", "payCancel"}) {
        for (const char* text : {"not json", R"({"param":1e400})", R"({"param":7})"}) {
            game.log.Clear();
            game.world().SendMessage("SDKManager", handler, text);
            ASSERT_EQ(game.log.Lines().size(), 1u) << handler << " " << text;
            EXPECT_THAT(game.log.Lines()[0].text, HasSubstr(text));
        }
    }
    game.log.Clear();
    game.world().SendMessage("SDKManager", "paySuccess", R"({"param":"7","msg":"ok"})");
    // A readable reply adds two lines to the first, one for param and one for msg.
    ASSERT_EQ(game.log.Lines().size(), 3u);
    EXPECT_EQ(game.log.Lines()[1].text, "QZ :7");
    EXPECT_EQ(game.log.Lines()[2].text, "QZ :ok");
}

// Sends names other than the reply handlers' and expects each to be turned away with a single
// error.
TEST_F(HostileReplies, OnlyTheReplyHandlersReceiveMessages) {
    for (const char* operation : {"ShowToast", "Clear", "Jump", "GetChannel", "RequestAds"}) {
        game.log.Clear();
        EXPECT_FALSE(game.world().SendMessage("SDKManager", operation, "1")) << operation;
        EXPECT_FALSE(game.Logged("ShowToast1")) << operation;
        ASSERT_EQ(game.Errors().size(), 1u) << operation;
        EXPECT_THAT(game.Errors()[0], HasSubstr("has no receiver"));
    }
}

}  // namespace
}  // namespace fps
