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
    int lost = 0;
    int outOfTime = 0;
    int stuck = 0;
    double winRate = 0;     ///< wins / rounds
    double winRateLow = 0;  ///< the Wilson 95 % interval of the win rate
    double winRateHigh = 0;
    double quartileWinSeconds = 0;  ///< game seconds to the last kill, over the won rounds:
    double medianWinSeconds = 0;    ///< the first quartile, the median, the third quartile
    double upperQuartileWinSeconds = 0;
    double medianDamage = 0;  ///< hit points lost, over all rounds
    double shotsPerKill = 0;  ///< all shots over all kills
};

/// The win rate of one level with one weapon.
struct WeaponBalance {
    int level = 0;
    int weapon = 0;
    int rounds = 0;
    int wins = 0;
};

struct BalanceReport {
    std::vector<LevelBalance> levels;    ///< in level order, every weapon's rounds together
    std::vector<WeaponBalance> weapons;  ///< by level, then weapon
    int firstFailingLevel = 0;  ///< the lowest level with a round not won; 0 when all were won
    int failedRounds = 0;       ///< rounds that could not be run at all
    double speed = 0;           ///< headless real time over processor time, all rounds together
};

/// Rounds of any levels, in any order, summed up per level.
BalanceReport SummariseRounds(const std::vector<RoundResult>& rounds);

/// The Wilson score interval at 95 % of `wins` in `rounds` (0 rounds: 0 to 1).
void WilsonInterval(int wins, int rounds, double& low, double& high);

/// Whether two win rates differ beyond chance: a two-proportion z test at 95 %.
bool WinRatesDiffer(int winsA, int roundsA, int winsB, int roundsB);

/// A level whose win rate moved between an earlier sweep and this one.
struct LevelChange {
    int level = 0;
    int baselineWins = 0, baselineRounds = 0;
    int wins = 0, rounds = 0;
    bool changed = false;  ///< beyond chance
};
/// Every level in both reports, compared.
std::vector<LevelChange> CompareWithBaseline(const BalanceReport& baseline,
                                             const BalanceReport& report);
void PrintBaselineComparison(const std::vector<LevelChange>& changes, std::ostream& out);

/// Whether the levels get no easier: no level is won more often than an earlier one by more
/// than `noise` (a share of rounds). False with the first pair that breaks it in `why`.
bool WinRatesHoldOrFall(const BalanceReport& report, double noise, std::string& why);

/// Whether no level is won less often than an earlier one beyond chance: the later level's
/// interval lies wholly above the earlier one's. False with the first pair that breaks it.
bool WinRatesHoldOrFallWithinIntervals(const BalanceReport& report, std::string& why);

/// The report as a table for the terminal.
void PrintBalanceTable(const BalanceReport& report, std::ostream& out);
/// A header line, then a row per level: level, rounds, wins, lost, out of time, stuck, win
/// rate and its interval, quartiles of the seconds to win, median damage taken, shots per kill.
void WriteBalanceCsv(const BalanceReport& report, std::ostream& out);
/// A header line, then a row per level and weapon: level, weapon, rounds, wins, win rate.
void WriteWeaponsCsv(const BalanceReport& report, std::ostream& out);

/// "0-5", "3": the first and last weapon, each 0 to 5; false with the reason.
bool ParseWeaponRange(std::string_view text, int& first, int& last, std::string& error);

/// "1-20", "7" or "3-5": the first and last level, each 1 to 20; false with the reason.
bool ParseLevelRange(std::string_view text, int& first, int& last, std::string& error);

}  // namespace fps
