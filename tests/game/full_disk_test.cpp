// A full disk on the first start: the store cannot even be created. Each start says once that
// progress cannot be kept and plays on in memory; no file is left behind or moved aside.
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/game.h"
#include "gameplay/enemy_manager.h"
#include "gameplay/game_master.h"
#include "platform/core/world.h"
#include "platform/log/log.h"

namespace fps {
namespace {

namespace fs = std::filesystem;

/// A small tmpfs filled to the last byte, mounted in a mount namespace of this test process's
/// own (so it goes with the process, whatever happens). Needs root; `why` says what failed.
class FullDisk {
public:
    FullDisk() {
        std::string pattern = (fs::temp_directory_path() / "fps_full_disk_XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            why = std::strerror(errno);
            return;
        }
        folder = pattern;
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=256k") != 0) {
            why = std::string("cannot mount a small tmpfs here: ") + std::strerror(errno);
            return;
        }
        mounted = true;
        std::ofstream filler(folder / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) &&
               filler.flush()) {
        }
    }
    ~FullDisk() {
        if (mounted) umount(folder.c_str());
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
    }

    fs::path folder;
    bool mounted = false;
    std::string why;
};

std::vector<std::string> Entries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(entry.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FullDisk, ThreeStartsSayOnceEachPlayInMemoryAndLeaveNoFile) {
    FullDisk disk;
    if (!disk.mounted) GTEST_SKIP() << disk.why;
    const std::string path = (disk.folder / "fpsgame" / "preferences.sqlite").string();
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        CaptureLogSink log;
        ScopedLogSink guard(&log);
        {
            GameOptions options;
            options.prefsPath = path;
            Game game(options);
            std::string error;
            ASSERT_TRUE(game.Boot("GamePlay", error)) << error;
            game.RunFrames(120);
            EXPECT_GT(game.world().FindObjectOfType<EnemyManager>()->totalEnemy, 0);
            EXPECT_EQ(game.world().FindObjectOfType<GameMaster>()->PanelName, "GamePlayPanel");
            game.prefs().SetInt("HightScore", 40 * start);
            game.prefs().Save();
            EXPECT_EQ(game.prefs().GetInt("HightScore"), 40 * start) << "kept in memory";
        }
        std::vector<std::string> about;
        for (const CapturedLine& line : log.Lines()) {
            if (line.text.find(path) != std::string::npos) about.push_back(line.text);
        }
        ASSERT_EQ(about.size(), 1u) << testing::PrintToString(about);
        EXPECT_NE(about[0].find("full"), std::string::npos) << about[0];
        EXPECT_NE(about[0].find("in memory"), std::string::npos) << about[0];
        EXPECT_EQ(Entries(disk.folder), (std::vector<std::string>{"filler", "fpsgame"}));
    }
}

}  // namespace
}  // namespace fps
