#include <gtest/gtest.h>

#include <sstream>

#include "game/scenario/script_runner.h"

namespace fps {
namespace {

struct RunResult {
    int status;
    std::string output;
};

RunResult RunScript(const std::string& script) {
    GameOptions options;
    options.inMemoryPrefs = true;
    std::ostringstream out;
    ScriptRunner runner(options, out);
    int status = runner.RunText(script, "test.script");
    return {status, out.str()};
}

TEST(ScriptRunner, ExitStatusTellsPassFailAndScriptError) {
    struct Case {
        const char* script;
        int status;
        const char* output;
    };
    const Case cases[] = {
        {"boot\nexpect scene Splash\n", 0, ""},
        {"boot\nexpect scene MainMenu\n", 1,
         "test.script:2: failed: scene: expected MainMenu, got Splash"},
        {"boot\nfrobnicate\n", 2, "test.script:2: error: unknown command 'frobnicate'"},
        {"frames 3\n", 2, "test.script:1: error: the game is not booted yet"},
        {"boot\nexpect NoSuchType.x 1\n", 2, "no component type 'NoSuchType'"},
        {"# only a comment\n\n", 0, ""},
        // a reference given by an override names an object of the scene being loaded
        {"override GameMaster.LoadingSplash Enemies\nboot GamePlay\nexpect hidden Enemies\n", 0,
         ""},
    };
    for (const Case& c : cases) {
        RunResult result = RunScript(c.script);
        EXPECT_EQ(result.status, c.status) << c.script << result.output;
        EXPECT_NE(result.output.find(c.output), std::string::npos) << c.script << "\n"
                                                                   << result.output;
    }
}

TEST(ScriptRunner, LogAndNativeExpectationsReadForward) {
    // the second expectation of the same line must fail: the cursor moved past it
    RunResult result = RunScript(
        "boot\n"
        "call AdsMgr.RequestNativeInterstitialAd2\n"
        "expect log 显示插屏2\n"
        "expect no-log 显示插屏2\n"
        "expect native showWaterFallInterstitialAd 17\n"
        "expect native showWaterFallInterstitialAd *\n");
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find("test.script:6:"), std::string::npos) << result.output;
}

TEST(ScriptRunner, GetPrintsValuesAsSceneFilesWriteThem) {
    RunResult result = RunScript(
        "boot\n"
        "get AdsMgr.bannerRefreshMaxTime\n"
        "get AdsMgr.channel\n");
    EXPECT_NE(result.output.find("AdsMgr.bannerRefreshMaxTime = 15"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("AdsMgr.channel = xiaomi"), std::string::npos) << result.output;
}

}  // namespace
}  // namespace fps
