#include "platform/prefs/private_temp_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fps {
namespace {

namespace fs = std::filesystem;

// Under the sanitizers a fault is theirs to report: they end the process with an exit status.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

TEST(PrivateTempFolder, EachIsFreshPrivateAndGoneWithItsContents) {
    fs::path first;
    {
        PrivateTempFolder one("fps-folder-test-");
        PrivateTempFolder two("fps-folder-test-");
        ASSERT_FALSE(one.path().empty());
        ASSERT_FALSE(two.path().empty());
        EXPECT_NE(one.path(), two.path());
        struct stat info {};
        ASSERT_EQ(stat(one.path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        std::ofstream(one.path() / "preferences.sqlite") << "x";
        fs::create_directories(one.path() / "deeper");
        std::ofstream(one.path() / "deeper/other") << "y";
        first = one.path();
    }
    EXPECT_FALSE(fs::exists(first));
}

// A run that dies of a signal removes its store and folder on the way out, and still dies of
// that signal.
TEST(PrivateTempFolder, AFatalSignalRemovesTheStoreAndTheFolder) {
    for (int signal : {SIGABRT, SIGSEGV, SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(channel[0]);
            PrivateTempFolder folder("fps-folder-test-");
            for (const char* name : PrivateTempFolder::kKnownFiles)
                std::ofstream(folder.path() / name) << "data";
            const std::string path = folder.path().string() + "\n";
            if (write(channel[1], path.data(), path.size()) < 0) _exit(3);
            close(channel[1]);
            if (signal == SIGSEGV && !kSanitized) {
                volatile int* nowhere = nullptr;
                *nowhere = 1;  // a real fault, not a sent signal
            }
            raise(signal);
            _exit(4);  // not reached: the signal ends the process
        }
        close(channel[1]);
        char buffer[4096];
        ssize_t got = read(channel[0], buffer, sizeof buffer);
        close(channel[0]);
        ASSERT_GT(got, 1);
        const std::string path(buffer, static_cast<std::size_t>(got) - 1);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_FALSE(fs::exists(path)) << path;
        if (kSanitized && signal == SIGSEGV) continue;
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), signal);
    }
}

}  // namespace
}  // namespace fps
