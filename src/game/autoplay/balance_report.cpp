/*
 * Boils a sweep of played rounds down to win rates per level and per level with weapon, then
 * judges, prints and exports them. SummariseRounds builds the BalanceReport that the checks, the
 * table and the CSV writers read, and it sets the level order and the non-zero round counts they
 * lean on. CompareWithBaseline sets two such reports side by side for PrintBaselineComparison. A
 * figure without data travels as NaN and becomes text only on output. The range parsers at the end
 * stand apart and turn level and weapon arguments into checked bounds.
 */
#include "game/autoplay/balance_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <ostream>

namespace fps {

namespace {

constexpr double kNothing = std::numeric_limits<double>::quiet_NaN();

// The value below which a share `at` of the sorted values lies, between neighbours where it
// falls between two (the usual definition of spreadsheets and statistics packages).
double Quantile(const std::vector<double>& sorted, double at) {
    // No values give NaN, which also keeps size() - 1 below from wrapping round.
    if (sorted.empty()) return kNothing;
    // For 10, 20, 30, 40 and a share of 0.25 the place is 0.75, so the result lies three quarters
    // of the way from 10 to 20: 17.5.
    const double place = at * static_cast<double>(sorted.size() - 1);
    const std::size_t below = static_cast<std::size_t>(place);
    // The cap matters for a single value or a share of 1, where there is no neighbour above to
    // read.
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (sorted[above] - sorted[below]) * (place - static_cast<double>(below));
}

// Takes its values by copy, so sorting them leaves the caller's order alone.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return Quantile(values, 0.5);
}

constexpr double kZ95 = 1.959963984540054;  // the normal quantile of 97.5 %

std::string Number(double value, int decimals) {
    // NaN stands for "nothing to go on" throughout the report, and the dash is how it reaches the
    // terminal.
    if (std::isnan(value)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

// Gathers running sums per level and per level with weapon in one pass, then derives rates and
// quantiles from them. The two maps are ordered by key, which is what puts the report's rows in
// ascending order whatever order the rounds come in.
BalanceReport SummariseRounds(const std::vector<RoundResult>& rounds) {
    struct Sums {
        int rounds = 0, wins = 0, lost = 0, outOfTime = 0, stuck = 0, shots = 0, kills = 0;
        std::vector<double> winSeconds, damage;
    };
    std::map<int, Sums> byLevel;
    std::map<std::pair<int, int>, WeaponBalance> byWeapon;
    BalanceReport report;
    double realSeconds = 0, cpuSeconds = 0;
    for (const RoundResult& round : rounds) {
        // A failed round is counted and nothing more. A level whose rounds all failed thus gets no
        // row at all, instead of a row with a win rate of 0.
        if (round.outcome == RoundOutcome::Failed) {
            ++report.failedRounds;
            continue;
        }
        // The entry comes into being with its first round, so every level in the map has at least
        // one round and the divisions by sums.rounds below never meet zero.
        Sums& sums = byLevel[round.level];
        ++sums.rounds;
        sums.shots += round.shots;
        sums.kills += round.kills;
        sums.damage.push_back(round.damageTaken);
        WeaponBalance& cell = byWeapon[{round.level, round.weapon}];
        cell.level = round.level;
        cell.weapon = round.weapon;
        ++cell.rounds;
        if (round.won()) {
            ++sums.wins;
            ++cell.wins;
            // Only won rounds give a time, so a level without a win has an empty list and its
            // three quartiles come out as NaN.
            sums.winSeconds.push_back(round.seconds);
        }
        // Each comparison adds 1 when true and 0 when false.
        sums.lost += round.outcome == RoundOutcome::Lost;
        sums.outOfTime += round.outcome == RoundOutcome::OutOfTime;
        sums.stuck += round.outcome == RoundOutcome::Stuck;
        // Game time is counted from frames at 60 to the second: 3600 frames make 60 seconds.
        realSeconds += static_cast<double>(round.frames) / 60.0;
        cpuSeconds += round.cpuSeconds;
    }
    // Not const, since the win times are sorted in place before the quantiles are taken.
    for (auto& [level, sums] : byLevel) {
        LevelBalance& row = report.levels.emplace_back();
        row.level = level;
        row.rounds = sums.rounds;
        row.wins = sums.wins;
        row.lost = sums.lost;
        row.outOfTime = sums.outOfTime;
        row.stuck = sums.stuck;
        row.winRate = static_cast<double>(sums.wins) / sums.rounds;
        WilsonInterval(row.wins, row.rounds, row.winRateLow, row.winRateHigh);
        std::sort(sums.winSeconds.begin(), sums.winSeconds.end());
        row.quartileWinSeconds = Quantile(sums.winSeconds, 0.25);
        row.medianWinSeconds = Quantile(sums.winSeconds, 0.5);
        row.upperQuartileWinSeconds = Quantile(sums.winSeconds, 0.75);
        row.medianDamage = Median(sums.damage);
        row.shotsPerKill = sums.kills > 0 ? static_cast<double>(sums.shots) / sums.kills : kNothing;
        // The levels come in ascending order and 0 means none found yet, so the first level with a
        // round not won stays recorded.
        if (report.firstFailingLevel == 0 && sums.wins < sums.rounds)
            report.firstFailingLevel = level;
    }
    for (const auto& [key, cell] : byWeapon)
        report.weapons.push_back(cell);
    // Seconds of game per second of processor: 60 seconds played in 2 gives 30. Without any
    // measured processor time it is 0.
    report.speed = cpuSeconds > 0 ? realSeconds / cpuSeconds : 0;
    return report;
}

// Unlike the plain rate plus or minus an error, this interval keeps a width when every round is
// won or lost. For 10 wins in 10 rounds the centre is 0.861 and the half width 0.139, so it runs
// from about 0.72 to 1.
void WilsonInterval(int wins, int rounds, double& low, double& high) {
    if (rounds <= 0) {
        low = 0;
        high = 1;
        return;
    }
    const double n = rounds, p = wins / n, z2 = kZ95 * kZ95;
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = kZ95 * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / (1 + z2 / n);
    // The bounds are held to 0 and 1, which rounding could otherwise overstep by a hair at rates
    // of 0 or 1.
    low = std::max(0.0, centre - half);
    high = std::min(1.0, centre + half);
}

// Pools both sides into one rate, takes the spread expected from it and asks whether the gap
// exceeds 1.96 spreads. 50 of 100 against 65 of 100 gives a spread of 0.070 and a z of -2.15, a
// difference; against 60 of 100 z is -1.42, within chance. A side without rounds never differs.
bool WinRatesDiffer(int winsA, int roundsA, int winsB, int roundsB) {
    if (roundsA <= 0 || roundsB <= 0) return false;
    const double pooled = static_cast<double>(winsA + winsB) / (roundsA + roundsB);
    const double spread = std::sqrt(pooled * (1 - pooled) * (1.0 / roundsA + 1.0 / roundsB));
    // every round won, or none, on both sides: nothing moved
    if (spread <= 0) return false;
    const double z =
        (static_cast<double>(winsA) / roundsA - static_cast<double>(winsB) / roundsB) / spread;
    return std::abs(z) > kZ95;
}

// Follows the order of the new report. A level found in only one of the two reports is left out,
// so the result can be shorter than either.
std::vector<LevelChange> CompareWithBaseline(const BalanceReport& baseline,
                                             const BalanceReport& report) {
    std::vector<LevelChange> changes;
    for (const LevelBalance& now : report.levels) {
        for (const LevelBalance& before : baseline.levels) {
            if (before.level != now.level) continue;
            changes.push_back({now.level, before.wins, before.rounds, now.wins, now.rounds,
                               WinRatesDiffer(before.wins, before.rounds, now.wins, now.rounds)});
        }
    }
    return changes;
}

void PrintBaselineComparison(const std::vector<LevelChange>& changes, std::ostream& out) {
    char line[160];
    std::snprintf(line, sizeof line, "%5s %14s %14s  %s\n", "level", "baseline", "this build",
                  "two-proportion test at 95 %");
    out << line;
    int moved = 0;
    for (const LevelChange& c : changes) {
        const std::string before = std::to_string(c.baselineWins) + "/" +
                                   std::to_string(c.baselineRounds) + " " +
                                   Number(100.0 * c.baselineWins / c.baselineRounds, 0) + "%";
        const std::string now = std::to_string(c.wins) + "/" + std::to_string(c.rounds) + " " +
                                Number(100.0 * c.wins / c.rounds, 0) + "%";
        // The rates are compared by cross multiplication, free of rounding: 15 of 30 against a
        // baseline of 8 of 10 compares 150 with 240, so the level got harder. The direction is
        // given only when the test found a change.
        const char* verdict = !c.changed ? "within chance"
                              : c.wins * c.baselineRounds > c.baselineWins * c.rounds
                                  ? "CHANGED: easier"
                                  : "CHANGED: harder";
        // The column widths repeat those of the heading above; change both together to keep them
        // aligned.
        std::snprintf(line, sizeof line, "%5d %14s %14s  %s\n", c.level, before.c_str(),
                      now.c_str(), verdict);
        out << line;
        moved += c.changed;
    }
    out << moved << " of " << changes.size()
        << " levels moved beyond chance against the baseline\n";
}

// Checks every pair, not just neighbours, and relies on the levels being in ascending order.
// Overlapping intervals pass: 0.30-0.50 followed by 0.45-0.70 is accepted, while a later interval
// starting at 0.55 is not. `why` is written only on failure.
bool WinRatesHoldOrFallWithinIntervals(const BalanceReport& report, std::string& why) {
    for (std::size_t later = 1; later < report.levels.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            const LevelBalance& a = report.levels[earlier];
            const LevelBalance& b = report.levels[later];
            if (b.winRateLow > a.winRateHigh) {
                why = "level " + std::to_string(b.level) + " is won in " + Number(b.winRate, 2) +
                      " of its rounds (at least " + Number(b.winRateLow, 2) + "), level " +
                      std::to_string(a.level) + " only in " + Number(a.winRate, 2) + " (at most " +
                      Number(a.winRateHigh, 2) + ")";
                return false;
            }
        }
    }
    return true;
}

// Comparing all pairs catches a slow climb: with a noise of 0.1, rates of 0.50, 0.58 and 0.66 pass
// from neighbour to neighbour, but the third exceeds the first by 0.16 and fails.
bool WinRatesHoldOrFall(const BalanceReport& report, double noise, std::string& why) {
    for (std::size_t later = 1; later < report.levels.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            const LevelBalance& a = report.levels[earlier];
            const LevelBalance& b = report.levels[later];
            // The tiny margin lets a gap of exactly `noise` pass. In doubles 0.7 + 0.1 falls just
            // short of 0.8, which would otherwise count as a breach.
            if (b.winRate > a.winRate + noise + 1e-9) {
                why = "level " + std::to_string(b.level) + " is won in " + Number(b.winRate, 2) +
                      " of its rounds, level " + std::to_string(a.level) + " only in " +
                      Number(a.winRate, 2);
                return false;
            }
        }
    }
    return true;
}

void PrintBalanceTable(const BalanceReport& report, std::ostream& out) {
    char line[200];
    std::snprintf(line, sizeof line, "%5s %6s %5s %4s %7s %5s %8s %13s %20s %10s %10s\n", "level",
                  "rounds", "wins", "lost", "timeout", "stuck", "win rate", "95 % interval",
                  "win s q1/median/q3", "median dmg", "shots/kill");
    out << line;
    for (const LevelBalance& row : report.levels) {
        const std::string interval =
            Number(row.winRateLow * 100, 0) + "-" + Number(row.winRateHigh * 100, 0) + "%";
        const std::string quartiles = Number(row.quartileWinSeconds, 1) + "/" +
                                      Number(row.medianWinSeconds, 1) + "/" +
                                      Number(row.upperQuartileWinSeconds, 1);
        // The rate takes 7 places and its percent sign one more, matching the 8 of its heading.
        // The strings made in the argument list live until the call returns, so their c_str()
        // pointers hold.
        std::snprintf(line, sizeof line, "%5d %6d %5d %4d %7d %5d %7.0f%% %13s %20s %10s %10s\n",
                      row.level, row.rounds, row.wins, row.lost, row.outOfTime, row.stuck,
                      row.winRate * 100, interval.c_str(), quartiles.c_str(),
                      Number(row.medianDamage, 0).c_str(), Number(row.shotsPerKill, 2).c_str());
        out << line;
    }
    // The empty case has to come first: with no levels firstFailingLevel is 0 too, and the last
    // branch would claim that every round was won.
    if (report.levels.empty())
        out << "no round was played\n";
    else if (report.firstFailingLevel)
        out << "the bot first fails at level " << report.firstFailingLevel << "\n";
    else
        out << "the bot won every round\n";
    if (report.failedRounds) out << report.failedRounds << " rounds could not be played\n";
}

namespace {

// A missing value becomes an empty cell, not the dash of the terminal table, so that numeric
// columns hold no text.
std::string CsvCell(double value, int decimals) {
    return std::isnan(value) ? std::string() : Number(value, decimals);
}

}  // namespace

void WriteBalanceCsv(const BalanceReport& report, std::ostream& out) {
    out << "level,rounds,wins,lost,out_of_time,stuck,win_rate,win_rate_low,win_rate_high,"
           "q1_seconds_to_win,median_seconds_to_win,q3_seconds_to_win,median_damage_taken,"
           "shots_per_kill\n";
    for (const LevelBalance& row : report.levels) {
        // The fields must keep the order of the heading written above, since nothing else ties the
        // two together.
        out << row.level << ',' << row.rounds << ',' << row.wins << ',' << row.lost << ','
            << row.outOfTime << ',' << row.stuck << ',' << Number(row.winRate, 3) << ','
            << Number(row.winRateLow, 3) << ',' << Number(row.winRateHigh, 3) << ','
            << CsvCell(row.quartileWinSeconds, 2) << ',' << CsvCell(row.medianWinSeconds, 2) << ','
            << CsvCell(row.upperQuartileWinSeconds, 2) << ',' << CsvCell(row.medianDamage, 1) << ','
            << CsvCell(row.shotsPerKill, 3) << '\n';
    }
}

// A pair of level and weapon that was not played has no row. Each cell SummariseRounds makes holds
// at least one round, so the rate has a divisor.
void WriteWeaponsCsv(const BalanceReport& report, std::ostream& out) {
    out << "level,weapon,rounds,wins,win_rate\n";
    for (const WeaponBalance& cell : report.weapons) {
        out << cell.level << ',' << cell.weapon << ',' << cell.rounds << ',' << cell.wins << ','
            << Number(static_cast<double>(cell.wins) / cell.rounds, 3) << '\n';
    }
}

namespace {

// Reads N or FIRST-LAST and then checks the bounds, with a separate message for each kind of
// failure. `first` and `last` may already be overwritten when it returns false, so callers should
// use them only on success.
bool ParseRange(std::string_view text, int lowest, int highest, const char* what, int& first,
                int& last, std::string& error) {
    // The number must fill its whole part: "3x" stops early, an empty part has no digits and a
    // number too big for an int is reported by from_chars, so all three are refused.
    auto whole = [](std::string_view part, int& value) {
        const char* end = part.data() + part.size();
        auto [stop, problem] = std::from_chars(part.data(), end, value);
        return !part.empty() && problem == std::errc() && stop == end;
    };
    std::size_t dash = text.find('-');
    // "7" sets both ends to 7, and "3-5" splits at the first dash into 3 and 5. A leading or
    // trailing dash leaves one part empty and fails.
    bool ok = dash == std::string_view::npos
                  ? whole(text, first) && (last = first, true)
                  : whole(text.substr(0, dash), first) && whole(text.substr(dash + 1), last);
    const std::string range = std::to_string(lowest) + "-" + std::to_string(highest);
    if (!ok) {
        error = std::string(what) + " '" + std::string(text) +
                "': expected N or FIRST-LAST, such as " + range;
        return false;
    }
    // Two bounds and the order are enough: a `last` below the lowest would also be below `first`.
    // "5-3" is turned down here.
    if (first < lowest || last > highest || first > last) {
        error = std::string(what) + " '" + std::string(text) + "': " + what + " run from " +
                std::to_string(lowest) + " to " + std::to_string(highest) + ", first to last";
        return false;
    }
    return true;
}

}  // namespace

bool ParseLevelRange(std::string_view text, int& first, int& last, std::string& error) {
    return ParseRange(text, 1, 20, "levels", first, last, error);
}

bool ParseWeaponRange(std::string_view text, int& first, int& last, std::string& error) {
    return ParseRange(text, 0, 5, "weapons", first, last, error);
}

}  // namespace fps
