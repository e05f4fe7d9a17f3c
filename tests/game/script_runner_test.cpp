/*
 * Feeds short scenario scripts to ScriptRunner and checks the exit status together with a fragment
 * of the printed text. The scripts go through RunScript, which builds a new runner for each one
 * and hands back status and output. Status 0 means the script ran through, 1 that an expectation
 * or an action failed, 2 that a line could not be carried out as written. Two of the table tests
 * put a boot of "GamePlay" and one frame in front of each case; the last test plays from a
 * temporary copy of the content with one more prefab.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/scenario/script_runner.h"
#include "platform/prefs/private_temp_folder.h"

namespace fps {
namespace {

struct RunResult {
    int status;
    std::string output;
};

// The name "test.script" passed here is the prefix of the messages the tests look for, such as
// "test.script:2:", so the two must change together.
RunResult RunScript(const std::string& script, const std::string& contentDir = "") {
    GameOptions options;
    options.inMemoryPrefs = true;
    options.contentDir = contentDir;
    std::ostringstream out;
    // The runner gets the stream by reference, so the stream is declared first and outlives it.
    ScriptRunner runner(options, out);
    int status = runner.RunText(script, "test.script");
    return {status, out.str()};
}

TEST(ScriptRunner, ExitStatusTellsPassFailAndScriptError) {
    // The field output is a fragment that may stand anywhere in the printed text, not the whole of
    // it.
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
        // waits beyond a day of game time, or that are not numbers, are script errors
        {"boot\nframes 1e300\n", 2, "use: frames N (0 to 5184000)"},
        {"boot\nseconds inf\n", 2, "use: seconds S (0 to 86400)"},
        {"boot\nseconds nan\n", 2, "use: seconds S"},
        {"boot\nuntil scene MainMenu max 1e20\n", 2, "use: until EXPECTATION max S"},
        // a reference given by an override names an object of the scene being loaded
        {"override GameMaster.LoadingSplash Levels\nboot GamePlay\nexpect hidden Levels\n", 0, ""},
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

TEST(ScriptRunner, PlacesObjectsAndChecksWhereTheyAre) {
    struct Case {
        const char* script;
        int status;
        const char* output;
    };
    // after a boot of "GamePlay" the player stands at its level's spawn point, (0, 0, 60)
    const Case cases[] = {
        {"expect Player:Transform.position [0,0,60] within 0.01\n"
         "expect distance Player CameraPivot < 3\n"
         "expect distance Player CameraPivot >= 0\n",
         0, ""},
        {"expect Transform.position [0,0,0]\n", 2, "name the object as PATH:Transform.MEMBER"},
        {"expect Player:Transform.scale [1,1,1]\n", 2, "Transform has no field 'scale'"},
        {"expect distance Player CameraPivot > 3\n", 1,
         "distance Player to CameraPivot: expected > 3, got"},
        {"spawn prefabs/Enemy.json \"Enemy 7\" 3 0 4 90\n"
         "expect position \"Enemy 7\" 3 0 4\n"
         "expect \"Enemy 7:Transform.eulerAngles\" [0,90,0] within 0.01\n"
         "expect \"Enemy 7:NPCHealth.hitPoints\" 100\n",
         0, ""},
        {"spawn prefabs/Missing.json E1 0 0 0\n", 1, "spawn prefabs/Missing.json:"},
        {"spawn prefabs/Enemy.json E1 0 0\n", 2, "use: spawn PREFAB NAME X Y Z [YAW]"},
        // the player is moved as a teleport moves it: the view turns to the yaw and stays
        {"place Player 5 0 50 90\nframes 2\n"
         "expect position Player 5 0 50 within 0.01\n"
         "expect Player:Transform.eulerAngles [0,90,0] within 0.01\n",
         0, ""},
        {"place Player 5 0 50\nexpect position Player 5 0 51 within 0.5\n", 1,
         "Player: expected at [5,0,51] within 0.5, got [5,0,50] (1 m off)"},
        {"place Nobody 0 0 0\n", 1, "no object at 'Nobody'"},
    };
    // The checks in the loop are EXPECT, not ASSERT, so one wrong case does not hide those after
    // it.
    for (const Case& c : cases) {
        RunResult result = RunScript(std::string("boot GamePlay\nframes 1\n") + c.script);
        EXPECT_EQ(result.status, c.status) << c.script << result.output;
        EXPECT_NE(result.output.find(c.output), std::string::npos) << c.script << "\n"
                                                                   << result.output;
    }
}

// An "until" tests its expectation before it waits, so with max 0 it still passes if the
// expectation already holds. Running out of time gives status 1 and repeats the last mismatch,
// while an unknown component type is a script error, status 2, and not a timeout.
TEST(ScriptRunner, ComparesNumbersAndWaitsUntilAnExpectationHolds) {
    struct Case {
        const char* script;
        int status;
        const char* output;
    };
    const Case cases[] = {
        {"expect PlayerVitals.hitPoints >= 100\nexpect PlayerVitals.hitPoints > 99.5\n", 0, ""},
        {"expect PlayerVitals.hitPoints < 100\n", 1,
         "PlayerVitals.hitPoints: expected < 100, got 100"},
        {"expect PlayerVitals.hitPoints <= many\n", 2, "use: expect TARGET.FIELD <= NUMBER"},
        {"expect GameMaster.PanelName > 3\n", 2, "GameMaster.PanelName is not a number"},
        // a target whose path holds a blank is quoted whole
        {"expect \"CameraPivot/Main Camera:AudioListener.enabled\" true\n", 0, ""},
        // dropped from 3 m, the player is on the ground within a second, well before the limit
        {"place Player 0 3 60\nframes 1\nexpect Player:PlayerWalker.isGrounded false\n"
         "until Player:PlayerWalker.isGrounded true max 5\n"
         "expect position Player 0 0 60 within 0.05\n",
         0, ""},
        {"until PlayerVitals.hitPoints < 50 max 0.5\n", 1,
         "not within 0.5 s: PlayerVitals.hitPoints: expected < 50, got 100"},
        {"until distance Player CameraPivot < 3 max 0\n", 0, ""},
        {"until PlayerVitals.hitPoints < 50\n", 2, "use: until EXPECTATION max S"},
        {"until frobnicate.x 1 max 1\n", 2, "no component type 'frobnicate'"},
    };
    for (const Case& c : cases) {
        RunResult result = RunScript(std::string("boot GamePlay\nframes 1\n") + c.script);
        EXPECT_EQ(result.status, c.status) << c.script << result.output;
        EXPECT_NE(result.output.find(c.output), std::string::npos) << c.script << "\n"
                                                                   << result.output;
    }
}

// The shipped content and one prefab more: a bare navigation agent.
class ContentWithWalker {
public:
    // Works on a copy so that the shipped content stays as it is. If there is no temporary folder,
    // nothing is written and dir() stays empty, which the test checks before its run.
    ContentWithWalker() {
        namespace fs = std::filesystem;
        // This overload of fs::copy throws on failure, so an empty path must not reach it.
        if (folder_.empty()) return;
        fs::copy(FPS_CONTENT_DIR, folder_, fs::copy_options::recursive);
        // The stream does not create folders: "prefabs" has to come from the copy above. The
        // temporary closes at the end of the statement, so the file is complete before a script
        // reads it.
        std::ofstream(folder_ / "prefabs" / "Walker.json")
            << R"({"object": {"name": "Walker", "components": [{"type": "NavMeshAgent"}]}})";
    }
    std::string dir() const { return folder_.string(); }

private:
    PrivateTempFolder temp_{"fps_content_"};
    // Refers to the path inside temp_, so it must stay declared after temp_: members are
    // initialised in the order of their declaration.
    const std::filesystem::path& folder_ = temp_.path();
};

// W first gets a destination, then is moved to [20,0,20], and must still have a path. From there
// it has 20 m to go and may stop 0.5 m short, so the 15 seconds allow for any pace above 1.3 m/s.
TEST(ScriptRunner, PlacingAnAgentWarpsItAndItWalksOnFromThere) {
    // Has to live until the run is over, as the script spawns its prefab from this folder.
    ContentWithWalker content;
    ASSERT_FALSE(content.dir().empty());
    RunResult result = RunScript(
        "boot Arena\n"
        "spawn prefabs/Walker.json W 0 0 -5\n"
        "frames 1\n"
        "expect W:NavMeshAgent.isOnNavMesh true\n"
        "call W:NavMeshAgent.SetDestination [0,0,20]\n"
        "place W 20 0 20\n"
        "frames 1\n"
        "expect position W 20 0 20 within 0.2\n"
        "expect W:NavMeshAgent.hasPath true\n"
        "until position W 0 0 20 within 0.5 max 15\n"
        "place W 100 0 100\n",
        content.dir());
    // The last script line is meant to fail, since nothing walkable lies near [100,0,100]. Its
    // number, 11, tells this failure from one on an earlier line.
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find("test.script:11: failed: W: no navigation mesh near [100,0,100]"),
              std::string::npos)
        << result.output;
}

}  // namespace
}  // namespace fps
