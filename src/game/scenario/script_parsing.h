#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "game/scenario/script_line.h"
#include "game/scenario/script_outcome.h"
#include "platform/core/math.h"

namespace fps {

/// The longest wait a script may ask for (frames, seconds, until ... max): a day of game time.
/// Beyond it, or for a value that is not a number, the line is a script error rather than a
/// run that never ends or a count that does not fit.
inline constexpr double kMaxScriptSeconds = 86400;
inline constexpr double kMaxScriptFrames = kMaxScriptSeconds * 60;

/// The whole text as a number (no blanks, nothing after it).
bool ParseDouble(std::string_view text, double& out);
bool ParseInt(std::string_view text, long long& out);

/// Equal as text, or as numbers (or lists of numbers, each) within the tolerance (a tiny one
/// when it is 0, since float fields print in shortest form and scripts write what they mean).
bool ValuesMatch(const std::string& expected, const std::string& actual, double tolerance);

/// `<`, `>`, `<=` or `>=` between two numbers.
enum class Comparison { Less, Greater, LessOrEqual, GreaterOrEqual };
/// False when `text` is none of the four.
bool ParseComparison(std::string_view text, Comparison& out);
bool Compare(double actual, Comparison comparison, double limit);

/// Three numbers from word `from` on (a point or an offset written X Y Z).
bool ParseVector(const ScriptLine& line, std::size_t from, Vec3& out);

/// A value argument: one word (quotes taken off) or, when more words follow, the rest of the
/// line as text.
std::string ValueText(const ScriptLine& line, std::size_t from);

/// The expected value from word `from` on: VALUE, or VALUE within TOLERANCE for numbers
/// (`tolerance` is 0 when none is given).
Outcome ExpectedValue(const ScriptLine& line, std::size_t from, std::string& value,
                      double& tolerance);

/// "Type.member" split at its first dot; the member is empty when there is no dot.
std::pair<std::string, std::string> SplitTypeMember(const std::string& text);

}  // namespace fps
