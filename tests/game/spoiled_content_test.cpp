// Values a designer can get wrong, each written into a copy of the content and played headless
// by the program itself: it must end normally (no signal, no sanitizer report) and say in one
// line which file, which object and which field, whether it played on or refused the level.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace fps {
namespace {

namespace fs = std::filesystem;

// One case: the text find in file gives way to replace, the game is played, and the output is
// searched for lines that hold all the mentions.
struct Spoil {
    const char* name;
    const char* file;  // under content/
    const char* find;  // the text replaced, which must stand in the file once
    // Owns its text, unlike find, because Cover1Box and Enemy1With put some replacements together
    // at run time.
    std::string replace;
    std::vector<const char*> mentions;  // in one line of the output
    // the level is refused rather than played: the line comes at each try of the bot's
    bool refused = false;
};

// GoogleTest finds this function through the namespace of Spoil, so it must stay beside the
// struct. Without it a failed case would be printed as the raw bytes of the struct.
void PrintTo(const Spoil& spoil, std::ostream* out) {
    *out << spoil.name;
}

// Level01's first enemy, its second one (on a patrol route) and a crate of its cover.
constexpr const char* kLevel = "prefabs/levels/Level01.json";
// The comma at the end belongs to the fragment, so a replacement can go straight on with another
// key.
constexpr const char* kEnemy1 = R"("name": "Enemy1",)";
// Finds Enemy2 by its route instead of its name; the replacements repeat the route and change only
// the waypoint.
constexpr const char* kEnemy2 = R"("patrolRoute": "Levels/Level1/Routes/Route2", "firstWaypoint": 1)";
constexpr const char* kCover1 = R"("name": "Cover1",)";
constexpr const char* kSoldier = "prefabs/EnemySoldier.json";
// Spans three lines of the level file, so its line breaks and indentation must match the file
// exactly. Reformatting the file makes the search in the test fail before anything is played.
constexpr const char* kCover1Box = R"("name": "Cover1",
            "position": [-7, 1.0, 3],
            "components": [{"type": "BoxCollider", "size": [3, 2, 0.5]}])";

// Builds the same text as kCover1Box with the size pair replaced by field, which is a whole key
// with its value. Passing "sise" therefore leaves the box with no "size" at all. Keep the rest in
// step with kCover1Box, or a case would change more than the one value.
std::string Cover1Box(const char* field) {
    return std::string(R"("name": "Cover1",
            "position": [-7, 1.0, 3],
            "components": [{"type": "BoxCollider", )") +
           field + "}]";
}

// Puts a component list right behind the name of Enemy1. The comma inside kEnemy1 parts the name
// from the list, and the one added at the end parts the list from the keys that follow in the
// file.
std::string Enemy1With(const char* component) {
    return std::string(kEnemy1) + R"( "components": [)" + component + "],";
}

// The huge numbers are still finite as a double, whose largest value is about 1.8e308, so 1e300
// reads as a number and only then proves too large for an int, which ends at 2147483647. Cases
// that quote a limit, such as "[Limit: 1 to 3]", must follow any change of that limit in the
// program. Only LayerBeyondAnInt expects a refused level.
const Spoil kSpoils[] = {
    // magnitudes the collision world cannot hold
    {"EnemyFarAway", kLevel, R"("position": [-8, 0, -12],)", R"("position": [1e20, 0, 1e20],)",
     {"Level01.json", "Enemy1", "'position'", "Limit"}},
    {"EnemyAtTheEdgeOfAFloat", kLevel, R"("position": [-8, 0, -12],)",
     R"("position": [1e38, 0, 0],)", {"Level01.json", "Enemy1", "'position'"}},
    {"HugeCapsule", kSoldier, R"("radius": 0.4, "height": 1.8, "center")",
     R"("radius": 1e30, "height": 1.8, "center")", {"EnemySoldier.json", "'radius'", "Limit"}},
    {"HugeBox", kLevel, kCover1Box, Cover1Box(R"("size": [1e30, 2, 0.5])"),
     {"Level01.json", "Cover1", "'size'", "Limit"}},
    {"HugeScale", kLevel, kCover1, R"("name": "Cover1", "scale": [1e30, 1, 1],)",
     {"Level01.json", "Cover1", "'scale'", "Limit"}},
    // whole numbers beyond an int
    {"LayerBeyondAnInt", kLevel, R"("name": "Walls",
        "layer": 0,)", R"("name": "Walls",
        "layer": 1e300,)", {"Level01.json", "Walls", "'layer'"}, true},
    {"BurstBeyondAnInt", kLevel, kEnemy1, Enemy1With(R"({"type": "NPCGun", "burstSize": 1e300})"),
     {"Level01.json", "Enemy1", "'burstSize'"}},
    {"FactionBeyondAnInt", kLevel, kEnemy1, Enemy1With(R"({"type": "AI", "factionNum": 1e300})"),
     {"Level01.json", "Enemy1", "'factionNum'"}},
    {"JokeBeyondAnInt", kLevel, kEnemy1, Enemy1With(R"({"type": "AI", "jokeActivate": 1e300})"),
     {"Level01.json", "Enemy1", "'jokeActivate'"}},
    {"WaypointBeyondAnInt", kLevel, kEnemy2,
     R"("patrolRoute": "Levels/Level1/Routes/Route2", "firstWaypoint": -1e300)",
     {"Level01.json", "Enemy2", "'firstWaypoint'"}},
    // values outside their field's limit
    {"NegativeBox", kLevel, kCover1Box, Cover1Box(R"("size": [-3, 2, 0.5])"),
     {"Level01.json", "Cover1", "'size'", "[Limit: 0 to 100000]"}},
    {"NoHitPoints", kLevel, kEnemy1, Enemy1With(R"({"type": "NPCHealth", "hitPoints": 0})"),
     {"Level01.json", "Enemy1", "'hitPoints'", "[Limit: > 0]"}},
    {"NegativeHitPoints", kSoldier, R"("hitPoints": 100,)", R"("hitPoints": -50,)",
     {"EnemySoldier.json", "'hitPoints'", "[Limit: > 0]"}},
    {"NoFireInterval", kSoldier, R"("fireInterval": 0.15,)", R"("fireInterval": 0,)",
     {"EnemySoldier.json", "'fireInterval'", "[Limit: > 0]"}},
    {"FactionOutsideTheTable", kLevel, kEnemy1, Enemy1With(R"({"type": "AI", "factionNum": 7})"),
     {"Level01.json", "Enemy1", "'factionNum'", "[Limit: 1 to 3]"}},
    {"WaypointZero", kLevel, kEnemy2,
     R"("patrolRoute": "Levels/Level1/Routes/Route2", "firstWaypoint": 0)",
     {"Level01.json", "Enemy2", "'firstWaypoint'", "[Limit: >= 1]"}},
    {"CapsuleAlongNoAxis", kSoldier, R"("radius": 0.4, "height": 1.8, "center")",
     R"("radius": 0.4, "height": 1.8, "direction": 5, "center")",
     {"EnemySoldier.json", "'direction'", "[Limit: 0 to 2]"}},
    {"NegativeAgentRadius", kSoldier, R"({"type": "NavMeshAgent", "radius": 0.4,)",
     R"({"type": "NavMeshAgent", "radius": -0.4,)", {"EnemySoldier.json", "'radius'", "> 0"}},
    // slips of names
    {"SiblingsOfOneName", kLevel, R"("name": "Cover2",)", R"("name": "Cover1",)",
     {"Level01.json", "Cover1", "same name"}},
    {"UnknownObjectKey", kLevel, kCover1, R"("name": "Cover1", "colour": [1, 0, 0],)",
     {"Level01.json", "Cover1", "'colour'", "unknown field"}},
    {"UnknownComponentKey", kLevel, kCover1Box, Cover1Box(R"("sise": [3, 2, 0.5])"),
     {"Level01.json", "Cover1", "'sise'", "unknown field"}},
    {"UnknownComponentType", kLevel, kEnemy1, Enemy1With(R"({"type": "NPCHeath"})"),
     {"Level01.json", "Enemy1", "'NPCHeath'", "unknown component type"}},
};

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, which then fails
// the caller's search for the text to replace or for "played ".
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each case has a folder of its own for content, preferences and log, so cases can run side by
// side.
class SpoiledContentTest : public ::testing::TestWithParam<Spoil> {
protected:
    void SetUp() override {
        // mkdtemp needs the six X at the end and overwrites them in place, hence a string that can
        // be modified.
        std::string pattern = (fs::temp_directory_path() / "fps_spoiled_XXXXXX").string();
        // A failure here skips the test body but not TearDown, which then meets an empty folder_
        // and removes nothing.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        fs::copy(FPS_CONTENT_DIR, folder_ / "content", fs::copy_options::recursive);
    }
    void TearDown() override {
        std::error_code ignored;
        // The overload with an error code does not throw, so a failed clean-up cannot turn into a
        // failed test.
        fs::remove_all(folder_, ignored);
    }
    fs::path folder_;
};

TEST_P(SpoiledContentTest, PlaysHeadlessToTheEndAndSaysWhereTheValueStands) {
    const Spoil& spoil = GetParam();
    const fs::path file = folder_ / "content" / spoil.file;
    std::string text = ReadFile(file);
    const std::size_t at = text.find(spoil.find);
    ASSERT_NE(at, std::string::npos) << spoil.file << " no longer holds: " << spoil.find;
    // Searching again from at + 1 finds a second occurrence, which would leave it open which
    // object gets the wrong value.
    ASSERT_EQ(text.find(spoil.find, at + 1), std::string::npos) << "ambiguous: " << spoil.find;
    text.replace(at, std::string_view(spoil.find).size(), spoil.replace);
    // The temporary stream closes at the end of this statement, so the program started below reads
    // the whole file.
    std::ofstream(file, std::ios::binary) << text;

    const fs::path log = folder_ / "output.log";
    // Standard error joins the same log, because "2>&1" comes after the redirection to the file;
    // warnings and sanitizer reports are searched there too.
    const std::string command = std::string(FPS_GAME_PROGRAM) + " --content " +
                                (folder_ / "content").string() + " --prefs " +
                                (folder_ / "prefs.sqlite").string() +
                                " play --headless --level 1 --seconds 40 > " + log.string() +
                                " 2>&1";
    // The result is a wait status, not an exit code: on Linux an exit code of 1 arrives as 256.
    // WIFEXITED has to be asked before WEXITSTATUS means anything.
    const int status = std::system(command.c_str());
    const std::string output = ReadFile(log);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal\n" << output;
    // Holds for a refused level as well: bad content must not turn into a failing exit code.
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    // The undefined behaviour sanitizer by default reports and lets the program go on, so the exit
    // code alone would not show it.
    EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
    EXPECT_NE(output.find("played "), std::string::npos) << output;

    std::vector<std::string> naming;
    std::size_t start = 0;
    while (start < output.size()) {
        // A last line without a line break makes find return npos, which min turns into the size
        // of the output. For "ab\ncd" the lines end at 2 and 5, then start becomes 6 and the loop
        // stops.
        const std::size_t end = std::min(output.find('\n', start), output.size());
        const std::string line = output.substr(start, end - start);
        bool all = true;
        for (const char* mention : spoil.mentions)
            all = all && line.find(mention) != std::string::npos;
        if (all) naming.push_back(line);
        start = end + 1;
    }
    if (spoil.refused) {
        EXPECT_GE(naming.size(), 1u) << "a line naming every one of the mentions\n" << output;
    } else {
        // Exactly one line, so a warning repeated while the level plays fails the test just as a
        // missing one does.
        EXPECT_EQ(naming.size(), 1u) << "one line naming every one of the mentions\n" << output;
    }
}

// The name of a case becomes the last part of the test name, so it must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Spoils, SpoiledContentTest, ::testing::ValuesIn(kSpoils),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fps
