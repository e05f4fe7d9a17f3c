#pragma once

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace fps::test {

/// The user id that tests run as when they start as root, which ignores file permissions.
inline constexpr uid_t kUnprivilegedId = 65534;

/// Runs `body` as a user whom file permissions bind: in this process when it is not root,
/// else in a child that drops to kUnprivilegedId first (files the test made stay root's, so
/// the child can read what is world-readable and write nothing of it). The child's failed
/// expectations fail the test. Skips only when privileges cannot be dropped.
inline void RunUnprivileged(const std::function<void()>& body) {
    if (geteuid() != 0) {
        body();
        return;
    }
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        const bool dropped = setgroups(0, nullptr) == 0 && setgid(kUnprivilegedId) == 0 &&
                             setuid(kUnprivilegedId) == 0;
        const char state = dropped ? 'y' : 'n';
        (void)!write(ready[1], &state, 1);
        close(ready[1]);
        if (!dropped) _exit(0);
        body();
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    close(ready[1]);
    char state = 'n';
    (void)!read(ready[0], &state, 1);
    close(ready[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (state != 'y') GTEST_SKIP() << "running as root and cannot drop privileges here";
    ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged child died";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged child's expectations failed";
}

}  // namespace fps::test
