#pragma once

#include <cstdint>
#include <string>

namespace CLI {
class App;
}

/// `fpsgame autoplay`: every level of a range played by the bot a number of times, with a
/// seed of its own each, and the balance report written.
struct AutoplayOptions {
    std::string levels = "1-20";
    int rounds = 5;
    std::uint32_t seed = 1;
    int jobs = 0;  ///< 0: one per processor, at most 8
    int weapon = 0;
    std::string skill = "average";  ///< the bot's: novice, average or expert
    double maxSeconds = 300;
    std::string outDir = "autoplay-report";
};

CLI::App* AddAutoplayCommand(CLI::App& app, AutoplayOptions& options);
int RunAutoplay(const AutoplayOptions& options, const std::string& contentDir);
