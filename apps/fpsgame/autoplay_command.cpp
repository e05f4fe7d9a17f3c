#include "autoplay_command.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "game/autoplay/balance_chart.h"
#include "game/autoplay/balance_report.h"
#include "game/autoplay/round_pool.h"

CLI::App* AddAutoplayCommand(CLI::App& app, AutoplayOptions& options) {
    CLI::App* command = app.add_subcommand(
        "autoplay", "let the bot play levels headless and write a balance report");
    command->add_option("--levels", options.levels, "levels to play: N or FIRST-LAST (1-20)");
    command->add_option("--rounds", options.rounds, "rounds per level, each with its own seed")
        ->check(CLI::Range(1, 1000));
    command->add_option("--seed", options.seed,
                        "first seed: round r of level n plays seed S + 1000 r + n");
    command
        ->add_option("--jobs", options.jobs,
                     "processes playing at once (default: one per processor, at most 8)")
        ->check(CLI::Range(0, 64));
    command
        ->add_option("--weapon", options.weapon,
                     "weapon as on the selection screen: 0 pistol ... 5 sniper rifle")
        ->check(CLI::Range(0, 5));
    command->add_option("--skill", options.skill, "the bot's skill: novice, average or expert");
    command
        ->add_option("--max-seconds", options.maxSeconds,
                     "game seconds after which an undecided level counts as lost")
        ->check(CLI::Range(1.0, 3600.0));
    command->add_option("--out", options.outDir,
                        "folder for balance.csv and balance.png (made when missing)");
    return command;
}

int RunAutoplay(const AutoplayOptions& options, const std::string& contentDir) {
    int first = 0, last = 0;
    std::string error;
    if (!fps::ParseLevelRange(options.levels, first, last, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 2;
    }
    std::error_code made;
    std::filesystem::create_directories(options.outDir, made);
    if (made) {
        std::fprintf(stderr, "error: cannot make the folder %s: %s\n", options.outDir.c_str(),
                     made.message().c_str());
        return 2;
    }

    fps::RoundSetup base;
    base.weapon = options.weapon;
    if (!fps::ParseSkill(options.skill, base.skill)) {
        std::fprintf(stderr, "error: --skill: '%s' is none of novice, average, expert\n",
                     options.skill.c_str());
        return 2;
    }
    base.maxSeconds = options.maxSeconds;
    base.contentDir = contentDir;
    const std::vector<fps::RoundSetup> setups =
        fps::BuildRounds(first, last, options.rounds, options.seed, base);
    int jobs = options.jobs;
    if (jobs == 0) jobs = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);

    const bool terminal = isatty(fileno(stdout));
    std::printf("autoplay: levels %d-%d, %d rounds each, %d processes\n", first, last,
                options.rounds, jobs);
    std::fflush(stdout);
    const auto started = std::chrono::steady_clock::now();
    auto results =
        fps::PlayRounds(setups, jobs, [&](const fps::RoundResult& r, int done, int total) {
            // on a terminal one line that counts up; in a log a line per tenth of the work
            if (terminal) {
                std::printf("\r[%3d/%d] level %2d seed %u: %-11s %6.1f s", done, total, r.level,
                            r.seed, fps::OutcomeName(r.outcome), r.seconds);
            } else if (done == total || done % std::max(1, total / 10) == 0) {
                std::printf("[%d/%d] rounds played\n", done, total);
            }
            std::fflush(stdout);
        });
    if (terminal) std::printf("\n");
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    for (const fps::RoundResult& r : results) {
        if (r.outcome == fps::RoundOutcome::Failed)
            std::fprintf(stderr, "level %d seed %u could not be played: %s\n", r.level, r.seed,
                         r.error.c_str());
    }
    fps::BalanceReport report = fps::SummariseRounds(results);
    fps::PrintBalanceTable(report, std::cout);
    std::string why;
    if (!fps::WinRatesHoldOrFall(report, 0.4, why))
        std::cout << "note: a later level is won more often than an earlier one: " << why << "\n";
    std::printf(
        "%zu rounds in %.1f s of wall-clock time; headless play ran at %.0fx real time "
        "on one core\n",
        results.size(), wall, report.speed);
    std::fflush(stdout);

    const std::string csvPath = options.outDir + "/balance.csv";
    std::ofstream csv(csvPath);
    fps::WriteBalanceCsv(report, csv);
    csv.close();
    if (!csv) {
        std::fprintf(stderr, "error: cannot write %s\n", csvPath.c_str());
        return 1;
    }
    const std::string pngPath = options.outDir + "/balance.png";
    if (!fps::WritePng(fps::DrawBalanceChart(report), pngPath, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    std::cout << "wrote " << csvPath << " and " << pngPath << std::endl;
    return report.failedRounds > 0 ? 1 : 0;
}
