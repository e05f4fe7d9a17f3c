#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "game/autoplay/level_round.h"

namespace fps {

/// How the bot fared on one level over its rounds. Values with nothing to go on (no win, no
/// kill) are NaN and print as "-".
struct LevelBalance {
    int level = 0;
    int rounds = 0;
    int wins = 0;
    double winRate = 0;           ///< wins / rounds
    double medianWinSeconds = 0;  ///< game seconds to the last kill, over the won rounds
    double medianDamage = 0;      ///< hit points lost, over all rounds
    double shotsPerKill = 0;      ///< all shots over all kills
};

struct BalanceReport {
    std::vector<LevelBalance> levels;  ///< in level order
    int firstFailingLevel = 0;  ///< the lowest level with a round not won; 0 when all were won
    int failedRounds = 0;       ///< rounds that could not be run at all
    double speed = 0;           ///< headless real time over processor time, all rounds together
};

/// Rounds of any levels, in any order, summed up per level.
BalanceReport SummariseRounds(const std::vector<RoundResult>& rounds);

/// Whether the levels get no easier: no level is won more often than an earlier one by more
/// than `noise` (a share of rounds). False with the first pair that breaks it in `why`.
bool WinRatesHoldOrFall(const BalanceReport& report, double noise, std::string& why);

/// The report as a table for the terminal.
void PrintBalanceTable(const BalanceReport& report, std::ostream& out);
/// A header line, then a row per level: level, rounds, wins, win rate, median seconds to win,
/// median damage taken, shots per kill.
void WriteBalanceCsv(const BalanceReport& report, std::ostream& out);

/// "1-20", "7" or "3-5": the first and last level, each 1 to 20; false with the reason.
bool ParseLevelRange(std::string_view text, int& first, int& last, std::string& error);

}  // namespace fps
