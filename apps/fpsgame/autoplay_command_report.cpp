/*
 * Makes the report of a sweep from the text of its rounds.csv. WriteAutoplayReport parses the
 * rows, summarises them once and uses that summary for the printed table, the comparison with a
 * baseline, the CSV files and the pictures. The helpers print or write their part and hand back a
 * flag or an exit code, and the caller settles the final code. The reading and writing of report
 * files is shared with the commands that play and merge sweeps.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <tuple>

#include "autoplay_command.h"
#include "game/autoplay/balance_chart.h"
#include "game/autoplay/balance_report.h"
#include "game/autoplay/level_heatmap.h"
#include "game/autoplay/rounds_csv.h"

namespace {

// Failed rounds are passed over, as there is no played game to repeat, and the heading appears
// just when there is a first line to put under it.
void PrintRoundsNotWon(const std::vector<fps::RoundResult>& rounds) {
    bool any = false;
    for (const fps::RoundResult& r : rounds) {
        if (r.won() || r.outcome == fps::RoundOutcome::Failed) continue;
        if (!any) std::cout << "rounds not won, each with the command that plays it again:\n";
        any = true;
        char line[96];
        std::snprintf(line, sizeof line,
                      "  level %2d weapon %d round %3d %-11s after %6.1f s: ", r.level, r.weapon,
                      r.round, fps::OutcomeName(r.outcome), r.seconds);
        // The command is streamed apart from the buffer, so the 96 bytes cannot cut it short.
        std::cout << line << fps::ReplayCommand(r) << "\n";
    }
}

// Compares with the earlier sweep; true when a level moved beyond chance.
bool CompareWithBaseline(const std::string& folder, const std::vector<fps::RoundResult>& rounds,
                         const fps::BalanceReport& report, bool& unreadable) {
    std::vector<fps::RoundResult> earlier;
    std::string error;
    // A false return covers both no change and no baseline to read; this flag tells the two apart
    // for the caller's exit code.
    unreadable = !ReadReportRounds(folder, earlier, error);
    if (unreadable) {
        std::fprintf(stderr, "error: the baseline: %s\n", error.c_str());
        return false;
    }
    // the comparison is fair only over the same rounds: say so when the seeds differ
    auto played = [](const std::vector<fps::RoundResult>& list) {
        std::set<std::tuple<int, int, int, std::uint32_t>> seeds;
        for (const fps::RoundResult& r : list)
            seeds.insert({r.level, r.weapon, r.round, r.seed});
        return seeds;
    };
    // Sets are compared, so the order of the rows does not matter. A difference gives a note and
    // the comparison still runs.
    if (played(earlier) != played(rounds))
        std::cout << "note: the baseline " << folder
                  << " played other rounds (levels, weapons or seeds differ)\n";
    const auto changes = fps::CompareWithBaseline(fps::SummariseRounds(earlier), report);
    std::cout << "against the baseline " << folder << ":\n";
    fps::PrintBaselineComparison(changes, std::cout);
    for (const fps::LevelChange& change : changes) {
        if (change.changed) return true;
    }
    return false;
}

int WritePictures(const std::string& folder, const std::string& contentDir,
                  const std::vector<fps::RoundResult>& rounds, const fps::BalanceReport& report) {
    std::string error;
    if (!fps::WritePng(fps::DrawBalanceChart(report), folder + "/balance.png", error) ||
        !fps::WritePng(fps::DrawWeaponGrid(report), folder + "/weapons.png", error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    // front() and back() below need at least one level, so a report with none ends with the two
    // charts.
    if (report.levels.empty()) return 0;
    std::filesystem::create_directories(folder + "/heatmaps");
    std::vector<fps::LevelOutline> outlines;
    // The span runs from the first level to the last, which relies on the levels being in
    // ascending order. It can take in levels between them that have no rounds, and those are
    // skipped below.
    if (!fps::ReadLevelOutlines(contentDir, report.levels.front().level, report.levels.back().level,
                                outlines, error)) {
        std::fprintf(stderr, "error: the heat maps: %s\n", error.c_str());
        return 1;
    }
    for (const fps::LevelOutline& outline : outlines) {
        std::vector<fps::RoundResult> ofLevel;
        for (const fps::RoundResult& r : rounds) {
            if (r.level == outline.level) ofLevel.push_back(r);
        }
        if (ofLevel.empty()) continue;
        char name[48];
        std::snprintf(name, sizeof name, "/heatmaps/Level%02d.png", outline.level);
        if (!fps::WritePng(fps::DrawLevelHeatmap(outline, ofLevel), folder + name, error)) {
            std::fprintf(stderr, "error: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

bool ReadReportRounds(const std::string& folder, std::vector<fps::RoundResult>& rounds,
                      std::string& error) {
    const std::string path = folder + "/rounds.csv";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    return fps::ReadRoundsCsv(in, path, rounds, error);
}

bool WriteReportFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Closed before the test because closing flushes the buffer; a write that fails then, as on a
    // full disk, would go unseen otherwise.
    out.close();
    if (!out) std::fprintf(stderr, "error: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

// Expects the folder to exist with rounds.csv in it: both callers write that file first, and the
// closing message names it. Returns 1 when the rows cannot be read or a file cannot be written, 2
// for an unreadable baseline, 3 for a change that --fail-on-change turns into a failure, else 0.
int WriteAutoplayReport(const AutoplayOptions& options, const std::string& contentDir,
                        const std::string& roundsCsv, double speed) {
    // the report is made from the rows as written, as a merge of shards makes it
    std::vector<fps::RoundResult> rounds;
    std::string error;
    std::istringstream rows(roundsCsv);
    if (!fps::ReadRoundsCsv(rows, "rounds.csv", rounds, error)) {
        std::fprintf(stderr, "error: %s\n", error.c_str());
        return 1;
    }
    fps::BalanceReport report = fps::SummariseRounds(rounds);
    report.speed = speed;
    fps::PrintBalanceTable(report, std::cout);
    PrintRoundsNotWon(rounds);
    std::string why;
    // A finding to read, not a failure: it has no part in the exit code.
    if (!fps::WinRatesHoldOrFallWithinIntervals(report, why))
        std::cout << "note: a later level is won more often than an earlier one beyond its "
                     "interval: "
                  << why << "\n";
    bool changed = false, unreadable = false;
    if (!options.baseline.empty())
        changed = CompareWithBaseline(options.baseline, rounds, report, unreadable);
    std::cout.flush();

    std::ostringstream balance, weapons;
    fps::WriteBalanceCsv(report, balance);
    fps::WriteWeaponsCsv(report, weapons);
    const std::string& out = options.outDir;
    if (!WriteReportFile(out + "/balance.csv", balance.str()) ||
        !WriteReportFile(out + "/weapons.csv", weapons.str()))
        return 1;
    if (int code = WritePictures(out, contentDir, rounds, report); code != 0) return code;
    std::cout << "wrote " << out << "/rounds.csv, balance.csv, weapons.csv, balance.png, "
              << "weapons.png and heatmaps/" << std::endl;
    // Checked after the files are written, so a baseline that cannot be read costs the comparison
    // but not the report.
    if (unreadable) return 2;
    if (changed && options.failOnChange) {
        std::cout << "a level's win rate moved beyond chance against the baseline: failing as "
                     "--fail-on-change asks"
                  << std::endl;
        return 3;
    }
    return 0;
}
