/*
 * Turns round results into comma-separated rows and back again. The header, WriteRoundRow and
 * ParseRoundRow each spell out the same column order, so a column added, moved or dropped in one
 * has to change in all three. Cells are not quoted: free text has its separators blanked before
 * writing, and an empty time cell stands for something that did not happen. Accuracy and the
 * replay command are written but skipped when parsing, since they follow from other cells.
 */
#include "game/autoplay/rounds_csv.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <istream>
#include <ostream>
#include <tuple>

namespace fps {

namespace {

// the columns before the seconds of each bot mode, and those after
constexpr std::string_view kLeadColumns =
    "level,weapon,skill,round,seed,outcome,seconds,first_damage_seconds,ammo_out_seconds,"
    "death_x,death_y,death_z,killer,killer_x,killer_z,shots,hits,accuracy,damage_taken,"
    "damage_dealt,kills,health_pickups,friends_ordered,triggers_entered";
constexpr std::string_view kTailColumns = "damage_positions,replay";

// With 2 decimals, -0.004 prints as "-0.00", which holds nothing but '-', '0' and '.', so the sign
// is skipped; -0.01 keeps its sign.
std::string Fixed(double value, int decimals) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    // "-0.00" and "0.00" are one value: written one way, so a row reads back to itself
    if (std::string_view(text).find_first_not_of("-0.") == std::string_view::npos && text[0] == '-')
        return text + 1;
    return text;
}

// -1 (never happened) as an empty cell
std::string Optional(double value, int decimals) {
    return value < 0 ? std::string() : Fixed(value, decimals);
}

// no cell of a row holds the separator or a line's end
std::string Cell(std::string text) {
    for (char& letter : text) {
        if (letter == ',' || letter == '\n' || letter == '\r' || letter == '\t') letter = ' ';
    }
    return text;
}

// n separators give n + 1 cells, so "a,,b" gives three and an empty row gives one empty cell. The
// cells are views into the text of `row` and must not outlive it.
std::vector<std::string_view> SplitCells(std::string_view row, char separator) {
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = row.find(separator, start);
        // On the last cell `end` is npos and the count is far too long; substr cuts it to what is
        // left.
        cells.push_back(row.substr(start, end - start));
        if (end == std::string_view::npos) return cells;
        start = end + 1;
    }
}

// The number must fill the cell: "1.5x" stops early and is refused, as is an empty cell.
bool ReadNumber(std::string_view cell, double& value) {
    // from_chars for doubles is in g++ 12's library, and does not care for the locale
    auto [stop, problem] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    return !cell.empty() && problem == std::errc() && stop == cell.data() + cell.size();
}

template <typename Whole>
bool ReadWhole(std::string_view cell, Whole& value) {
    auto [stop, problem] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    return !cell.empty() && problem == std::errc() && stop == cell.data() + cell.size();
}

// Compares with the names OutcomeName gives, which WriteRoundRow also writes; an outcome left out
// of this list could be written but not read back.
bool ReadOutcome(std::string_view cell, RoundOutcome& outcome) {
    for (RoundOutcome candidate : {RoundOutcome::Won, RoundOutcome::Lost, RoundOutcome::OutOfTime,
                                   RoundOutcome::Stuck, RoundOutcome::Failed}) {
        if (cell == OutcomeName(candidate)) {
            outcome = candidate;
            return true;
        }
    }
    return false;
}

std::vector<std::string> HeaderColumns() {
    std::vector<std::string> columns;
    const std::string header = RoundsCsvHeader();  // the cells below point into it
    for (std::string_view column : SplitCells(header, ','))
        columns.emplace_back(column);
    return columns;
}

}  // namespace

// 24 leading columns, 8 modes and 2 at the tail make 34; ParseRoundRow checks a row's cells
// against this count.
std::string RoundsCsvHeader() {
    std::string header(kLeadColumns);
    for (std::string_view mode : kBotModes)
        header += ",seconds_" + std::string(mode);
    header += ',';
    header += kTailColumns;
    return header;
}

void WriteRoundRow(const RoundResult& r, std::ostream& out) {
    const RoundRecord& record = r.record;
    out << r.level << ',' << r.weapon << ',' << Cell(r.skill) << ',' << r.round << ',' << r.seed
        << ',' << OutcomeName(r.outcome) << ',' << Fixed(r.seconds, 3) << ','
        << Optional(record.firstDamageSeconds, 3) << ',' << Optional(record.ammoOutSeconds, 3)
        << ',';
    // The empty cells keep the later columns in place, and an empty death_x is how ParseRoundRow
    // knows that `died` was false.
    if (record.died) {
        out << Fixed(record.deathPosition.x, 2) << ',' << Fixed(record.deathPosition.y, 2) << ','
            << Fixed(record.deathPosition.z, 2) << ',';
    } else {
        out << ",,,";
    }
    out << Cell(record.killer) << ',';
    if (record.killerKnown) {
        out << Fixed(record.killerPosition.x, 2) << ',' << Fixed(record.killerPosition.z, 2) << ',';
    } else {
        out << ",,";
    }
    // Accuracy is the share of shots that hit, 3 of 8 as 0.375; with no shots the cell is left
    // empty, which avoids a division by zero.
    out << r.shots << ',' << r.hits << ','
        << (r.shots > 0 ? Fixed(static_cast<double>(r.hits) / r.shots, 3) : std::string()) << ','
        << Fixed(r.damageTaken, 2) << ',' << Fixed(record.damageDealt, 2) << ',' << r.kills << ','
        << record.healthPickups << ',' << record.friendsOrdered << ',' << record.triggersEntered;
    for (double seconds : record.modeSeconds)
        out << ',' << Fixed(seconds, 2);
    out << ',';
    // Points are joined inside one cell: (1.5, -3) and (4, 5.5) become "1.5 -3.0;4.0 5.5".
    for (std::size_t i = 0; i < record.damagePositions.size(); ++i) {
        if (i) out << ';';
        out << Fixed(record.damagePositions[i].x, 1) << ' '
            << Fixed(record.damagePositions[i].z, 1);
    }
    out << ',' << Cell(ReplayCommand(r));
}

// Reads into a local result and moves it to `r` only when no cell failed, so a bad row leaves `r`
// as it was.
bool ParseRoundRow(std::string_view row, RoundResult& r, std::string& error) {
    static const std::vector<std::string> columns = HeaderColumns();
    const std::vector<std::string_view> cells = SplitCells(row, ',');
    // With the count settled here, the fixed walk of `at` below stays inside `cells`.
    if (cells.size() != columns.size()) {
        error = std::to_string(cells.size()) + " cells where the header has " +
                std::to_string(columns.size());
        return false;
    }
    RoundResult read;
    RoundRecord& record = read.record;
    std::size_t at = 0;
    bool ok = true;
    // Keeps the first bad column only; reading goes on after it, so each reader has to move `at`
    // on even when it fails.
    auto fail = [&](std::size_t column) {
        if (ok) {
            error = "column " + columns[column] + ": '" + std::string(cells[column]) + "'";
            ok = false;
        }
    };
    auto whole = [&](auto& value) {
        if (!ReadWhole(cells[at], value)) fail(at);
        ++at;
    };
    auto number = [&](auto& value) {
        double parsed = 0;
        if (!ReadNumber(cells[at], parsed)) fail(at);
        value = static_cast<std::remove_reference_t<decltype(value)>>(parsed);
        ++at;
    };
    auto optional = [&](double& value) {
        if (cells[at].empty()) {
            value = -1;
            ++at;
        } else {
            number(value);
        }
    };
    auto text = [&](std::string& value) { value = std::string(cells[at++]); };

    whole(read.level);
    whole(read.weapon);
    text(read.skill);
    whole(read.round);
    whole(read.seed);
    if (!ReadOutcome(cells[at], read.outcome)) fail(at);
    ++at;
    number(read.seconds);
    optional(record.firstDamageSeconds);
    optional(record.ammoOutSeconds);
    // The first of the three cells decides for all: if death_x is filled, an empty death_y or
    // death_z is an error.
    record.died = !cells[at].empty();
    if (record.died) {
        number(record.deathPosition.x);
        number(record.deathPosition.y);
        number(record.deathPosition.z);
    } else {
        at += 3;
    }
    text(record.killer);
    record.killerKnown = !cells[at].empty();
    if (record.killerKnown) {
        number(record.killerPosition.x);
        number(record.killerPosition.z);
    } else {
        at += 2;
    }
    whole(read.shots);
    whole(read.hits);
    ++at;  // the accuracy follows from the two
    number(read.damageTaken);
    number(record.damageDealt);
    whole(read.kills);
    whole(record.healthPickups);
    whole(record.friendsOrdered);
    whole(record.triggersEntered);
    for (double& seconds : record.modeSeconds)
        number(seconds);
    // An empty cell would split into one empty point and fail, so a round without hits taken is
    // handled apart.
    if (!cells[at].empty()) {
        for (std::string_view point : SplitCells(cells[at], ';')) {
            std::size_t space = point.find(' ');
            GroundPoint& ground = record.damagePositions.emplace_back();
            double x = 0, z = 0;
            if (space == std::string_view::npos || !ReadNumber(point.substr(0, space), x) ||
                !ReadNumber(point.substr(space + 1), z))
                fail(at);
            ground = {static_cast<float>(x), static_cast<float>(z)};
        }
    }
    ++at;  // the replay command follows from the rest
    if (!ok) return false;
    r = std::move(read);
    return true;
}

void WriteRoundsCsv(const std::vector<RoundResult>& rounds, std::ostream& out) {
    out << RoundsCsvHeader() << '\n';
    for (const RoundResult& round : rounds) {
        WriteRoundRow(round, out);
        out << '\n';
    }
}

// Rows are added to `rounds` as they are read; after a failure the ones before the bad line stay
// there.
bool ReadRoundsCsv(std::istream& in, const std::string& name, std::vector<RoundResult>& rounds,
                   std::string& error) {
    std::string line;
    if (!std::getline(in, line) || line != RoundsCsvHeader()) {
        error = name + ": line 1 is not the header of rounds.csv";
        return false;
    }
    for (int number = 2; std::getline(in, line); ++number) {
        if (line.empty()) continue;
        RoundResult round;
        std::string why;
        if (!ParseRoundRow(line, round, why)) {
            error = name + ": line " + std::to_string(number) + ": " + why;
            return false;
        }
        rounds.push_back(std::move(round));
    }
    return true;
}

std::string ReplayCommand(const RoundResult& r) {
    return "fpsgame replay --level " + std::to_string(r.level) + " --seed " +
           std::to_string(r.seed) + " --weapon " + std::to_string(r.weapon) + " --skill " + r.skill;
}

// The seed settles ties after round, weapon and level; of two rounds equal in all four neither
// comes first, as std::sort needs.
bool SweepOrder(const RoundResult& a, const RoundResult& b) {
    return std::tie(a.round, a.weapon, a.level, a.seed) <
           std::tie(b.round, b.weapon, b.level, b.seed);
}

}  // namespace fps
