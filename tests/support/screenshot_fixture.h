#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/window/game_window.h"

namespace fps::fixtures {

/// A test that opens real windows: skipped without a display, and given the folder its
/// pictures go to (FPS_SCREENSHOT_DIR, else "screenshots" in the working folder).
class ScreenshotFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HasDisplay())
            GTEST_SKIP() << "no display: the window's screenshots need Xvfb (Debian package "
                            "xvfb); ctest runs them through scripts/with-xvfb";
        const char* wanted = std::getenv("FPS_SCREENSHOT_DIR");
        folder = wanted && *wanted ? std::filesystem::path(wanted)
                                   : std::filesystem::current_path() / "screenshots";
        std::filesystem::create_directories(folder);
    }
    std::filesystem::path folder;
};

}  // namespace fps::fixtures
