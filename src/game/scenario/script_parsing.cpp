/*
 * Turns the words of a script line into typed values and compares expected values with actual
 * ones. The parsers report failure through their return value, and the two number parsers accept a
 * text only when from_chars consumes all of it. ValuesMatch tries plain text first, then single
 * numbers, then bracketed lists, so one expectation syntax serves all three. ExpectedValue
 * separates the value from an optional tolerance, in the form that ValuesMatch takes them.
 */
#include "game/scenario/script_parsing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace fps {

bool ParseDouble(std::string_view text, double& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    // from_chars reads "nan" and "inf", which no wait, tolerance or position can mean
    return error == std::errc() && end == text.data() + text.size() && !text.empty() &&
           std::isfinite(out);
}

// A number too large for long long is reported by from_chars as an error, so it is rejected rather
// than wrapped. A leading '+' is rejected too, since from_chars does not accept one.
bool ParseInt(std::string_view text, long long& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

namespace {

/// "[1,2.5,-3]" (blanks allowed) as numbers; false for anything else.
bool ParseNumberList(std::string_view text, std::vector<double>& out) {
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') return false;
    text = text.substr(1, text.size() - 2);
    out.clear();
    // `[]` skips the loop and gives an empty list, which matches another empty list.
    while (!text.empty()) {
        std::size_t comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        while (!item.empty() && item.front() == ' ')
            item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ')
            item.remove_suffix(1);
        double value = 0;
        if (!ParseDouble(item, value)) return false;
        out.push_back(value);
        // The last item has no comma after it. Without this break, npos + 1 would wrap to 0,
        // nothing would be removed and the loop would never end.
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return true;
}

bool NumbersMatch(double a, double b, double tolerance) {
    // With no tolerance given, the margin grows with the larger value but never drops below 1e-6:
    // 2000 against 2000.001 may differ by about 0.002 and match, while 0 against 0.001 may not.
    double allowed = tolerance > 0 ? tolerance : 1e-6 * std::max({1.0, std::abs(a), std::abs(b)});
    return std::abs(a - b) <= allowed;
}

}  // namespace

bool ValuesMatch(const std::string& expected, const std::string& actual, double tolerance) {
    // Identical text matches before any parsing, so words and other non-numeric values can be
    // compared as well.
    if (expected == actual) return true;
    double a = 0, b = 0;
    if (ParseDouble(expected, a) && ParseDouble(actual, b)) return NumbersMatch(a, b, tolerance);
    std::vector<double> as, bs;
    if (!ParseNumberList(expected, as) || !ParseNumberList(actual, bs) || as.size() != bs.size())
        return false;
    for (std::size_t i = 0; i < as.size(); ++i) {
        if (!NumbersMatch(as[i], bs[i], tolerance)) return false;
    }
    return true;
}

bool ParseComparison(std::string_view text, Comparison& out) {
    if (text == "<")
        out = Comparison::Less;
    else if (text == ">")
        out = Comparison::Greater;
    else if (text == "<=")
        out = Comparison::LessOrEqual;
    else if (text == ">=")
        out = Comparison::GreaterOrEqual;
    else
        return false;
    return true;
}

bool Compare(double actual, Comparison comparison, double limit) {
    switch (comparison) {
        case Comparison::Less:
            return actual < limit;
        case Comparison::Greater:
            return actual > limit;
        case Comparison::LessOrEqual:
            return actual <= limit;
        case Comparison::GreaterOrEqual:
            return actual >= limit;
    }
    // Reached only by a value outside the four enumerators.
    return false;
}

bool ParseVector(const ScriptLine& line, std::size_t from, Vec3& out) {
    // Words after the third are not looked at. When a later word is not a number, `out` already
    // holds the components read before it.
    if (line.size() < from + 3) return false;
    for (int i = 0; i < 3; ++i) {
        double value = 0;
        if (!ParseDouble(line[from + static_cast<std::size_t>(i)], value)) return false;
        out[i] = static_cast<float>(value);
    }
    return true;
}

std::string ValueText(const ScriptLine& line, std::size_t from) {
    return line.size() == from + 1 ? line.Unquoted(from) : line.Rest(from);
}

Outcome ExpectedValue(const ScriptLine& line, std::size_t from, std::string& value,
                      double& tolerance) {
    tolerance = 0;
    // VALUE, within and TOLERANCE need three words from `from` on. With from = 2, `expect A.b 5
    // within 0.1` has five words and word 3 is the keyword.
    if (line.size() >= from + 3 && line[line.size() - 2] == "within") {
        if (!ParseDouble(line[line.size() - 1], tolerance) || tolerance < 0)
            return ScriptError("a tolerance is a number >= 0");
        // A tolerance goes with exactly one value word. Several words, or an empty quoted value,
        // leave this empty and end in the usage error.
        value = line.size() == from + 3 ? line.Unquoted(from) : "";
        if (value.empty()) return ScriptError("use: ... VALUE within TOLERANCE");
        return Ok();
    }
    if (line.size() <= from) return ScriptError("an expected value is missing");
    value = ValueText(line, from);
    return Ok();
}

// Later dots stay in the member: `A.b.c` gives `A` and `b.c`.
std::pair<std::string, std::string> SplitTypeMember(const std::string& text) {
    std::size_t dot = text.find('.');
    if (dot == std::string::npos) return {text, ""};
    return {text.substr(0, dot), text.substr(dot + 1)};
}

}  // namespace fps
