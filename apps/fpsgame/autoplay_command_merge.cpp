/*
 * Puts the folders of a sweep's shards back together into one report. For each folder, sweep.txt
 * is checked before the rows of rounds.csv are added to a common list; the first folder sets the
 * sweep and the shard count that the others must match. Once the set is complete and no round is
 * doubled, the sorted rows are written and handed to WriteAutoplayReport.
 */
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "autoplay_command.h"
#include "game/autoplay/rounds_csv.h"

namespace {

// "... shard I/N" split into the sweep and the shard
bool ReadSweep(const std::string& folder, std::string& sweep, int& shard, int& shards,
               std::string& error) {
    std::ifstream in(folder + "/sweep.txt");
    std::string line;
    if (!std::getline(in, line)) {
        error = "cannot read " + folder + "/sweep.txt";
        return false;
    }
    const std::size_t at = line.rfind(" shard ");
    if (at == std::string::npos ||
        std::sscanf(line.c_str() + at, " shard %d/%d", &shard, &shards) != 2) {
        error = folder + " holds a whole sweep, not a shard of one";
        return false;
    }
    sweep = line.substr(0, at);
    return true;
}

}  // namespace

int RunAutoplayMerge(const AutoplayOptions& options, const std::string& contentDir) {
    std::string sweep, error;
    int shards = 0;
    std::map<int, std::string> shardFolders;
    std::vector<fps::RoundResult> rounds;
    for (const std::string& folder : options.shardDirs) {
        std::string itsSweep;
        int shard = 0, count = 0;
        bool ok = ReadSweep(folder, itsSweep, shard, count, error);
        // An empty sweep means that no folder has been accepted yet, so the first one is not
        // compared with anything.
        if (ok && !sweep.empty() && (itsSweep != sweep || count != shards)) {
            error = folder + " is a shard of another sweep (" + itsSweep + ", " +
                    std::to_string(count) + " shards) than " + shardFolders.begin()->second;
            ok = false;
        }
        // emplace leaves the earlier entry in place when the number is taken, so the message below
        // can name both folders.
        if (ok && !shardFolders.emplace(shard, folder).second) {
            error =
                folder + " and " + shardFolders[shard] + " are both shard " + std::to_string(shard);
            ok = false;
        }
        if (!ok || !ReadReportRounds(folder, rounds, error)) {
            std::fprintf(stderr, "error: %s\n", error.c_str());
            return 2;
        }
        sweep = itsSweep;
        shards = count;
    }
    // The shard numbers are distinct by now, so too few of them means a gap: folders for 1, 2 and
    // 4 of 4 print "missing: 3".
    if (static_cast<int>(shardFolders.size()) != shards) {
        std::string missing;
        for (int shard = 1; shard <= shards; ++shard) {
            if (!shardFolders.count(shard)) missing += " " + std::to_string(shard);
        }
        std::fprintf(stderr, "error: the sweep has %d shards; missing:%s\n", shards,
                     missing.c_str());
        return 2;
    }
    std::stable_sort(rounds.begin(), rounds.end(), fps::SweepOrder);
    // Comparing neighbours is enough because the sort has put equal rounds side by side.
    for (std::size_t i = 1; i < rounds.size(); ++i) {
        const fps::RoundResult &a = rounds[i - 1], &b = rounds[i];
        if (std::tie(a.round, a.weapon, a.level) == std::tie(b.round, b.weapon, b.level)) {
            std::fprintf(stderr, "error: level %d weapon %d round %d is in two shards\n", b.level,
                         b.weapon, b.round);
            return 2;
        }
    }
    std::ostringstream rows;
    fps::WriteRoundsCsv(rounds, rows);
    std::error_code made;
    std::filesystem::create_directories(options.outDir, made);
    // The line goes out without its shard part, so ReadSweep refuses a merged folder as the input
    // of another merge.
    if (!WriteReportFile(options.outDir + "/sweep.txt", sweep + "\n") ||
        !WriteReportFile(options.outDir + "/rounds.csv", rows.str()))
        return 1;
    std::printf("merged %d shards: %zu rounds of the sweep %s\n", shards, rounds.size(),
                sweep.c_str());
    // The speed is passed as 0, as the shards' timing is not gathered here.
    return WriteAutoplayReport(options, contentDir, rows.str(), 0);
}
