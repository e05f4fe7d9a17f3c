#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "game/autoplay/level_round.h"

namespace fps {

/// `rounds.csv`: a header line, then one row a round (docs/autoplay.md names each column).
/// Numbers are written to fixed decimals, so a row read back and written again is the same
/// text: the report is made from the rows as written, and shards merged from their files give
/// the same report as one run.
std::string RoundsCsvHeader();

/// One round as a row, without the line's end.
void WriteRoundRow(const RoundResult& round, std::ostream& out);
/// A row as written by WriteRoundRow; false with the reason (which column, what it held).
bool ParseRoundRow(std::string_view row, RoundResult& round, std::string& error);

/// The header and a row per round, in the order given.
void WriteRoundsCsv(const std::vector<RoundResult>& rounds, std::ostream& out);
/// A whole file; false with the reason, naming the file's line.
bool ReadRoundsCsv(std::istream& in, const std::string& name, std::vector<RoundResult>& rounds,
                   std::string& error);

/// The command that plays the round again: "fpsgame replay --level L --seed S --weapon W
/// --skill K".
std::string ReplayCommand(const RoundResult& round);

/// Whether `a` comes before `b` in a sweep's order: round, weapon, level.
bool SweepOrder(const RoundResult& a, const RoundResult& b);

}  // namespace fps
