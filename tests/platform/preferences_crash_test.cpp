// A child process saves in a loop and is killed with SIGKILL at random moments; after each
// kill the store must pass SQLite's integrity check and hold, for every key, the value of the
// last save the child finished or of the one it was making. FPS_CRASH_ROUNDS sets the number
// of kills (50 by default).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/log/log.h"
#include "platform/prefs/preferences.h"
#include "platform/prefs/private_temp_folder.h"

namespace fps {
namespace {

namespace fs = std::filesystem;

int Rounds() {
    const char* rounds = std::getenv("FPS_CRASH_ROUNDS");
    return rounds && std::atoi(rounds) > 0 ? std::atoi(rounds) : 50;
}

// The child: each save moves every key to the next generation in one Save, then reports the
// generation it finished on `report`. Never returns.
[[noreturn]] void SaveForever(const std::string& path, int report) {
    CaptureLogSink quiet;
    ScopedLogSink guard(&quiet);
    auto prefs = Preferences::Open(path);
    for (int generation = prefs->GetInt("score") + 1;; ++generation) {
        prefs->SetInt("score", generation);
        prefs->SetInt("weapon", generation);
        prefs->SetString("label", std::to_string(generation));
        prefs->Save();
        if (write(report, &generation, sizeof generation) != sizeof generation) _exit(1);
    }
}

// Read-write, as the game opens it: a save cut short leaves a hot journal that the next
// writer rolls back, and a read-only connection would refuse to.
std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open";
    }
    sqlite3_stmt* check = nullptr;
    std::string result = "no answer";
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
        result = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    } else {
        result = sqlite3_errmsg(db);
    }
    sqlite3_finalize(check);
    sqlite3_close(db);
    return result;
}

TEST(PreferencesCrashTest, AKillDuringSavesLeavesAnIntactStoreWithTheOldOrTheNewValues) {
    const PrivateTempFolder folder("fps_crash_test_");
    ASSERT_FALSE(folder.path().empty());
    const std::string path = (folder.path() / "preferences.sqlite").string();
    std::mt19937 random(20261224);
    int finished = 0;  // the last generation a child reported as saved

    const int rounds = Rounds();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round + 1));
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(report[0]);
            SaveForever(path, report[1]);
        }
        close(report[1]);
        // a failed assertion must not leave the child saving
        struct KillAtEnd {
            pid_t pid;
            ~KillAtEnd() {
                if (pid <= 0) return;
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        } killAtEnd{child};
        // Let it finish a save first, then kill it somewhere in the next few.
        int generation = 0;
        ASSERT_EQ(read(report[0], &generation, sizeof generation), ssize_t(sizeof generation));
        finished = generation;
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        killAtEnd.pid = 0;
        ASSERT_TRUE(WIFSIGNALED(status));
        while (read(report[0], &generation, sizeof generation) == sizeof generation)
            finished = generation;
        close(report[0]);

        ASSERT_EQ(IntegrityCheck(path), "ok");
        CaptureLogSink quiet;
        ScopedLogSink guard(&quiet);
        auto prefs = Preferences::Open(path);
        const int stored = prefs->GetInt("score");
        // the save the child finished last, or the one it was making when killed
        EXPECT_TRUE(stored == finished || stored == finished + 1)
            << "stored " << stored << " after finishing " << finished;
        EXPECT_EQ(prefs->GetInt("weapon"), stored) << "one save is all or nothing";
        EXPECT_EQ(prefs->GetString("label"), std::to_string(stored));
        for (const auto& entry : fs::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find(".corrupt"), std::string::npos) << name;
        }
        finished = stored;
    }
}

}  // namespace
}  // namespace fps
