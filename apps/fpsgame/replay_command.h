#pragma once

#include <cstdint>
#include <string>

namespace CLI {
class App;
}

/// `fpsgame replay`: one autoplay round played again exactly (its level, seed, weapon and
/// skill), or a recorded game (`fpsgame play --record FILE`) played back; headless, or in a
/// window to watch.
struct ReplayOptions {
    std::string file;  ///< a recording; empty: the round named by the options below
    int level = 1;
    std::uint32_t seed = 1;  ///< the round's own seed, as autoplay's report names it
    int weapon = 0;
    std::string skill = "average";
    double maxSeconds = 300;
    bool headless = false;
};

CLI::App* AddReplayCommand(CLI::App& app, ReplayOptions& options);
int RunReplay(const ReplayOptions& options, const std::string& contentDir,
              const std::string& build);
