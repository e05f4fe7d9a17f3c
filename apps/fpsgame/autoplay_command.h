#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace CLI {
class App;
}
namespace fps {
struct RoundResult;
}

/// `fpsgame autoplay`: every level of a range played by the bot a number of times with every
/// weapon of a range, a seed of its own each round, and the balance report written; or one
/// shard of such a sweep; or `autoplay merge`, shards put together into the report.
struct AutoplayOptions {
    std::string levels = "1-20";
    int rounds = 40;  ///< a sweep of the twenty levels ends within two minutes on 6 processes
    std::uint32_t seed = 1;
    int jobs = 0;                       ///< 0: one per processor, at most 8
    std::string isolation = "process";  ///< where the jobs play: "process" or "thread"
    std::string weapons = "0";
    std::string skill = "average";
    double maxSeconds = 300;
    std::string outDir = "autoplay-report";
    std::string shard;     ///< "I/N": only shard I of N; empty: the whole sweep
    std::string baseline;  ///< an earlier report's folder to compare with
    bool failOnChange = false;
    std::vector<std::string> shardDirs;  ///< merge: the shards' folders
};

/// Adds the command; `merge` is set to its merge subcommand.
CLI::App* AddAutoplayCommand(CLI::App& app, AutoplayOptions& options, CLI::App*& merge);
int RunAutoplay(const AutoplayOptions& options, const std::string& contentDir);
int RunAutoplayMerge(const AutoplayOptions& options, const std::string& contentDir);

/// What the report of a sweep is made of, from its rounds' rows (rounds.csv) on: the table,
/// the replay commands of rounds not won, the comparison with a baseline, balance.csv,
/// weapons.csv, balance.png, weapons.png and heatmaps/LevelNN.png. Returns the exit code.
int WriteAutoplayReport(const AutoplayOptions& options, const std::string& contentDir,
                        const std::string& roundsCsv, double speed);

/// Reads FOLDER/rounds.csv after `rounds`; false with the reason.
bool ReadReportRounds(const std::string& folder, std::vector<fps::RoundResult>& rounds,
                      std::string& error);
/// Writes the whole file; false, with the reason printed, when it cannot.
bool WriteReportFile(const std::string& path, const std::string& text);
