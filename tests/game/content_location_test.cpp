/*
 * Checks which content folder is chosen for a given program path, using a throwaway directory tree
 * that stands in for an install prefix, a source tree and a build folder. The programs themselves
 * are never created; only their paths matter.
 */
#include "game/content_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/prefs/private_temp_folder.h"

namespace fps {
namespace {

namespace fs = std::filesystem;

TEST(ContentLocation, InstalledContentFirstThenTheSourceTreeOnlyFromItsBuildFolder) {
    const PrivateTempFolder folder("fps_content_");
    ASSERT_FALSE(folder.path().empty());
    const fs::path& root = folder.path();
    // Makes a content folder holding a minimal scenes.json and returns its full path, the form the
    // results are compared in.
    auto content = [&](const fs::path& folder) {
        fs::create_directories(root / folder);
        std::ofstream(root / folder / "scenes.json") << "{}";
        return (root / folder).string();
    };
    const std::string installed = content("prefix/share/fpsgame");
    const std::string source = content("src/content");
    fs::create_directories(root / "build/bin");
    // The first path is relative to the program's folder: prefix/bin/../share/fpsgame is
    // prefix/share/fpsgame.
    const ContentLocation location{"../share/fpsgame", (root / "build").string(), source};

    struct Case {
        const char* name;
        fs::path program;
        std::string expected;
    };
    // build2 begins with the same letters as build, so comparing paths as plain text prefixes
    // would wrongly accept it.
    const Case cases[] = {
        {"installed", root / "prefix/bin/fpsgame", installed},
        {"in its build folder", root / "build/bin/fpsgame", source},
        {"copied elsewhere", root / "copy/fpsgame", ""},
        {"beside the build folder's name", root / "build2/bin/fpsgame", ""},
        {"unknown", "", ""},
    };
    for (const Case& c : cases) {
        std::string looked;
        EXPECT_EQ(location.For(c.program.string(), looked), c.expected) << c.name;
        // When a known program finds nothing, the text must name the installed place that was
        // tried.
        if (c.expected.empty() && !c.program.empty()) {
            EXPECT_NE(looked.find("share/fpsgame"), std::string::npos) << c.name << ": " << looked;
        }
    }
    // the build folder itself with installed content beside the program: installed wins
    const std::string besideBuild = content("build/share/fpsgame");
    std::string looked;
    EXPECT_EQ(location.For((root / "build/bin/fpsgame").string(), looked), besideBuild);

    std::string error;
    // A folder given explicitly comes back unchanged, though this test never creates it.
    EXPECT_EQ(FindContentDir("/given", error), "/given");
    EXPECT_TRUE(error.empty());
}

}  // namespace
}  // namespace fps
