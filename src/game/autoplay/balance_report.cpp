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

double Median(std::vector<double> values) {
    if (values.empty()) return kNothing;
    std::sort(values.begin(), values.end());
    std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string Number(double value, int decimals) {
    if (std::isnan(value)) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

BalanceReport SummariseRounds(const std::vector<RoundResult>& rounds) {
    struct Sums {
        int rounds = 0, wins = 0, shots = 0, kills = 0;
        std::vector<double> winSeconds, damage;
    };
    std::map<int, Sums> byLevel;
    BalanceReport report;
    double realSeconds = 0, cpuSeconds = 0;
    for (const RoundResult& round : rounds) {
        if (round.outcome == RoundOutcome::Failed) {
            ++report.failedRounds;
            continue;
        }
        Sums& sums = byLevel[round.level];
        ++sums.rounds;
        sums.shots += round.shots;
        sums.kills += round.kills;
        sums.damage.push_back(round.damageTaken);
        if (round.won()) {
            ++sums.wins;
            sums.winSeconds.push_back(round.seconds);
        }
        realSeconds += static_cast<double>(round.frames) / 60.0;
        cpuSeconds += round.cpuSeconds;
    }
    for (const auto& [level, sums] : byLevel) {
        LevelBalance& row = report.levels.emplace_back();
        row.level = level;
        row.rounds = sums.rounds;
        row.wins = sums.wins;
        row.winRate = static_cast<double>(sums.wins) / sums.rounds;
        row.medianWinSeconds = Median(sums.winSeconds);
        row.medianDamage = Median(sums.damage);
        row.shotsPerKill = sums.kills > 0 ? static_cast<double>(sums.shots) / sums.kills : kNothing;
        if (report.firstFailingLevel == 0 && sums.wins < sums.rounds)
            report.firstFailingLevel = level;
    }
    report.speed = cpuSeconds > 0 ? realSeconds / cpuSeconds : 0;
    return report;
}

bool WinRatesHoldOrFall(const BalanceReport& report, double noise, std::string& why) {
    for (std::size_t later = 1; later < report.levels.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            const LevelBalance& a = report.levels[earlier];
            const LevelBalance& b = report.levels[later];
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
    char line[160];
    std::snprintf(line, sizeof line, "%5s %6s %5s %8s %12s %12s %10s\n", "level", "rounds", "wins",
                  "win rate", "median win s", "median dmg", "shots/kill");
    out << line;
    for (const LevelBalance& row : report.levels) {
        std::snprintf(line, sizeof line, "%5d %6d %5d %7.0f%% %12s %12s %10s\n", row.level,
                      row.rounds, row.wins, row.winRate * 100,
                      Number(row.medianWinSeconds, 1).c_str(), Number(row.medianDamage, 0).c_str(),
                      Number(row.shotsPerKill, 2).c_str());
        out << line;
    }
    if (report.levels.empty())
        out << "no round was played\n";
    else if (report.firstFailingLevel)
        out << "the bot first fails at level " << report.firstFailingLevel << "\n";
    else
        out << "the bot won every round\n";
    if (report.failedRounds) out << report.failedRounds << " rounds could not be played\n";
}

void WriteBalanceCsv(const BalanceReport& report, std::ostream& out) {
    out << "level,rounds,wins,win_rate,median_seconds_to_win,median_damage_taken,shots_per_kill\n";
    for (const LevelBalance& row : report.levels) {
        auto cell = [](double value, int decimals) {
            return std::isnan(value) ? std::string() : Number(value, decimals);
        };
        out << row.level << ',' << row.rounds << ',' << row.wins << ',' << Number(row.winRate, 3)
            << ',' << cell(row.medianWinSeconds, 2) << ',' << cell(row.medianDamage, 1) << ','
            << cell(row.shotsPerKill, 3) << '\n';
    }
}

bool ParseLevelRange(std::string_view text, int& first, int& last, std::string& error) {
    auto whole = [](std::string_view part, int& value) {
        const char* end = part.data() + part.size();
        auto [stop, problem] = std::from_chars(part.data(), end, value);
        return !part.empty() && problem == std::errc() && stop == end;
    };
    std::size_t dash = text.find('-');
    bool ok = dash == std::string_view::npos
                  ? whole(text, first) && (last = first, true)
                  : whole(text.substr(0, dash), first) && whole(text.substr(dash + 1), last);
    if (!ok) {
        error = "levels '" + std::string(text) + "': expected N or FIRST-LAST, such as 1-20";
        return false;
    }
    if (first < 1 || last > 20 || first > last) {
        error = "levels '" + std::string(text) + "': levels run from 1 to 20, first to last";
        return false;
    }
    return true;
}

}  // namespace fps
