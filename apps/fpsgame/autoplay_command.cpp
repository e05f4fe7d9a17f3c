/*
 * Turns the options of the autoplay command into a list of rounds, has them played in parallel and
 * writes what came out. AddAutoplayCommand binds the fields of one AutoplayOptions to the parser,
 * so that object must outlive the parse; RunAutoplay then reads it. The whole sweep is built first
 * and a shard is cut out of it; the played rounds are sorted and written as rows. A whole sweep
 * goes on to the report, made from those same rows, while a shard stops there and waits for the
 * merge.
 */
#include "autoplay_command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "game/autoplay/balance_report.h"
#include "game/autoplay/round_pool.h"
#include "game/autoplay/rounds_csv.h"

namespace {

// Splits I/N at the first slash. The outputs may already be changed when it returns false: 0/4
// leaves shard at 0, so a caller must not use them after a failure.
bool ParseShard(const std::string& text, int& shard, int& shards, std::string& error) {
    const std::size_t slash = text.find('/');
    // A part counts as a number only when from_chars uses up its whole text. For 2/4x the second
    // part stops before the x, and for 1/2/3 it stops at the second slash, so both are refused; an
    // empty part and a number too large for an int fail as well.
    auto whole = [](std::string_view part, int& value) {
        auto [stop, problem] = std::from_chars(part.data(), part.data() + part.size(), value);
        return !part.empty() && problem == std::errc() && stop == part.data() + part.size();
    };
    if (slash == std::string::npos || !whole(std::string_view(text).substr(0, slash), shard) ||
        !whole(std::string_view(text).substr(slash + 1), shards) || shards < 1 || shard < 1 ||
        shard > shards) {
        error = "shard '" + text + "': expected I/N with 1 <= I <= N, such as 2/4";
        return false;
    }
    return true;
}

bool MakeFolder(const std::string& path) {
    std::error_code made;
    // The return value is false for a folder that already exists too, so the error code alone
    // tells a failure.
    std::filesystem::create_directories(path, made);
    if (made) {
        std::fprintf(stderr, "error: cannot make the folder %s: %s\n", path.c_str(),
                     made.message().c_str());
        return false;
    }
    return true;
}

}  // namespace

CLI::App* AddAutoplayCommand(CLI::App& app, AutoplayOptions& options, CLI::App*& merge) {
    CLI::App* command = app.add_subcommand(
        "autoplay", "let the bot play levels headless and write a balance report");
    command->add_option("--levels", options.levels, "levels to play: N or FIRST-LAST (1-20)");
    command
        ->add_option("--rounds", options.rounds,
                     "rounds per level and weapon, each with its own seed (default 40: twenty "
                     "levels in about two minutes on 6 processes)")
        ->check(CLI::Range(1, 1000));
    command->add_option("--seed", options.seed,
                        "the sweep's seed: each round plays a hash of it, its level, weapon, "
                        "skill and round");
    command
        ->add_option("--jobs", options.jobs,
                     "rounds playing at once (default: one per processor, at most 8)")
        ->check(CLI::Range(0, 64));
    command
        ->add_option("--isolation", options.isolation,
                     "where the jobs play: each in a child process, or on a thread of this "
                     "one (the same results)")
        ->check(CLI::IsMember({"process", "thread"}));
    command->add_option("--weapon,--weapons", options.weapons,
                        "weapons as on the selection screen, N or FIRST-LAST: 0 pistol ... 5 "
                        "sniper rifle (0-5 plays every weapon)");
    command->add_option("--skill", options.skill, "the bot's profile")
        ->check(CLI::IsMember({"novice", "average", "expert"}));
    command
        ->add_option("--max-seconds", options.maxSeconds,
                     "game seconds after which an undecided level counts as out of time")
        ->check(CLI::Range(1.0, 3600.0));
    command->add_option("--out", options.outDir,
                        "folder for rounds.csv, balance.csv and the pictures (made when missing)");
    command->add_option("--shard", options.shard,
                        "I/N: play only shard I of N of the sweep and write its rounds.csv, for "
                        "`autoplay merge`");
    command->add_option("--baseline", options.baseline,
                        "an earlier report's folder: mark each level whose win rate moved "
                        "beyond chance");
    command->add_flag("--fail-on-change", options.failOnChange,
                      "exit with 3 when a level moved beyond chance against the baseline");
    // Writes to the same option fields as the parent command. Its --out is required, so the
    // default folder name never applies to a merge.
    merge = command->add_subcommand(
        "merge", "put the folders of a sweep's shards together into the report of the sweep");
    merge->add_option("--out", options.outDir, "folder for the merged report")->required();
    merge->add_option("--baseline", options.baseline, "an earlier report's folder to compare with");
    merge->add_flag("--fail-on-change", options.failOnChange,
                    "exit with 3 when a level moved beyond chance against the baseline");
    merge->add_option("shards", options.shardDirs, "the shards' folders")->required();
    return command;
}

namespace {

// The sweep as one line, so that shards can be checked to be of one sweep.
std::string DescribeSweep(const AutoplayOptions& o, int firstLevel, int lastLevel, int firstWeapon,
                          int lastWeapon) {
    // Two shards merge only when these lines are equal character for character, so a new option
    // that changes which rounds are played belongs in here too. The defaults give: levels 1-20
    // rounds 40 seed 1 weapons 0-0 skill average max-seconds 300.
    std::ostringstream line;
    line << "levels " << firstLevel << '-' << lastLevel << " rounds " << o.rounds << " seed "
         << o.seed << " weapons " << firstWeapon << '-' << lastWeapon << " skill " << o.skill
         << " max-seconds " << o.maxSeconds;
    return line.str();
}

}  // namespace

// Returns 2 for options or a folder it cannot use, 1 when a file cannot be written or a round
// failed, and otherwise the code of the report, which may be 3 for a change against the baseline.
int RunAutoplay(const AutoplayOptions& options, const std::string& contentDir) {
    fps::SweepRange range;
    std::string error;
    int shard = 1, shards = 1;
    if (!fps::ParseLevelRange(options.levels, range.firstLevel, range.lastLevel, error) ||
        !fps::ParseWeaponRange(options.weapons, range.firstWeapon, range.lastWeapon, error) ||
        (!options.shard.empty() && !ParseShard(options.shard, shard, shards, error))) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 2;
    }
    // Made before the rounds are played, so that a bad path fails at once and not after minutes of
    // play.
    if (!MakeFolder(options.outDir)) return 2;
    range.rounds = options.rounds;
    range.seed = options.seed;
    fps::RoundSetup base;
    base.skill = options.skill;
    base.maxSeconds = options.maxSeconds;
    base.contentDir = contentDir;
    std::vector<fps::RoundSetup> setups = fps::BuildRounds(range, base);
    if (!options.shard.empty()) setups = fps::ShardOf(setups, shard, shards);
    int jobs = options.jobs;
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1
    // job, and 16 processors into 8.
    if (jobs == 0) jobs = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
    fps::RoundIsolation isolation = fps::RoundIsolation::Process;
    fps::ParseIsolation(options.isolation, isolation);

    const bool terminal = isatty(fileno(stdout));
    std::printf(
        "autoplay: levels %d-%d, weapons %d-%d, %d rounds each, skill %s, %zu rounds%s "
        "on %d %s\n",
        range.firstLevel, range.lastLevel, range.firstWeapon, range.lastWeapon, options.rounds,
        options.skill.c_str(), setups.size(),
        options.shard.empty() ? "" : (" (shard " + options.shard + ")").c_str(), jobs,
        isolation == fps::RoundIsolation::Thread ? "threads" : "processes");
    std::fflush(stdout);
    const auto started = std::chrono::steady_clock::now();
    auto results = fps::PlayRounds(
        setups, jobs,
        [&](const fps::RoundResult& r, int done, int total) {
            // on a terminal one line that counts up; in a log a line per tenth of the work
            if (terminal) {
                std::printf("\r[%3d/%d] level %2d weapon %d seed %u: %-11s %6.1f s", done, total,
                            r.level, r.weapon, r.seed, fps::OutcomeName(r.outcome), r.seconds);
            } else if (done == total || done % std::max(1, total / 10) == 0) {
                // With 45 rounds the step is 45 / 10 = 4, which gives lines at 4, 8 and so on to
                // 44, and a last one at 45. Below 10 rounds the step would be 0, and max keeps the
                // remainder from dividing by it.
                std::printf("[%d/%d] rounds played\n", done, total);
            }
            std::fflush(stdout);
        },
        isolation);
    if (terminal) std::printf("\n");
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Failed rounds are listed here with their reason because the report's list of rounds not won
    // leaves them out.
    for (const fps::RoundResult& r : results) {
        if (r.outcome == fps::RoundOutcome::Failed)
            std::fprintf(stderr, "level %d weapon %d seed %u could not be played: %s\n", r.level,
                         r.weapon, r.seed, r.error.c_str());
    }
    const fps::BalanceReport timing = fps::SummariseRounds(results);
    std::printf(
        "%zu rounds in %.1f s of wall-clock time (%.1f rounds a second); headless play "
        "ran at %.0fx real time on one core\n",
        results.size(), wall, wall > 0 ? results.size() / wall : 0, timing.speed);

    // The merge sorts by the same order, so the rows of a sweep and of its merged shards come in
    // one sequence.
    std::stable_sort(results.begin(), results.end(), fps::SweepOrder);
    std::ostringstream rows;
    fps::WriteRoundsCsv(results, rows);
    std::string sweep = DescribeSweep(options, range.firstLevel, range.lastLevel, range.firstWeapon,
                                      range.lastWeapon);
    // The merge cuts the line at its last " shard " and reads I/N after it, so this must stay the
    // end of the line.
    if (!options.shard.empty()) sweep += " shard " + options.shard;
    if (!WriteReportFile(options.outDir + "/sweep.txt", sweep + "\n") ||
        !WriteReportFile(options.outDir + "/rounds.csv", rows.str()))
        return 1;
    const bool failed = timing.failedRounds > 0;
    // A shard ends here: it gets no report and the baseline options are not consulted, since its
    // rounds are just a part of the sweep.
    if (!options.shard.empty()) {
        std::printf("wrote %s/rounds.csv: shard %s of the sweep\n", options.outDir.c_str(),
                    options.shard.c_str());
        return failed ? 1 : 0;
    }
    const int code = WriteAutoplayReport(options, contentDir, rows.str(), timing.speed);
    // An error or a change found by the report wins over failed rounds; with a report code of 0, a
    // failed round still makes the status 1.
    return code != 0 ? code : failed ? 1 : 0;
}
