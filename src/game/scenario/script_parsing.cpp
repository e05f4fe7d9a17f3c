#include "game/scenario/script_parsing.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace fps {

bool ParseDouble(std::string_view text, double& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool ParseInt(std::string_view text, long long& out) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool ValuesMatch(const std::string& expected, const std::string& actual, double tolerance) {
    if (expected == actual) return true;
    double a = 0, b = 0;
    if (!ParseDouble(expected, a) || !ParseDouble(actual, b)) return false;
    double allowed = tolerance > 0 ? tolerance : 1e-6 * std::max({1.0, std::abs(a), std::abs(b)});
    return std::abs(a - b) <= allowed;
}

std::string ValueText(const ScriptLine& line, std::size_t from) {
    return line.size() == from + 1 ? line.Unquoted(from) : line.Rest(from);
}

Outcome ExpectedValue(const ScriptLine& line, std::size_t from, std::string& value,
                      double& tolerance) {
    tolerance = 0;
    if (line.size() >= from + 3 && line[line.size() - 2] == "within") {
        if (!ParseDouble(line[line.size() - 1], tolerance) || tolerance < 0)
            return ScriptError("a tolerance is a number >= 0");
        value = line.size() == from + 3 ? line.Unquoted(from) : "";
        if (value.empty()) return ScriptError("use: ... VALUE within TOLERANCE");
        return Ok();
    }
    if (line.size() <= from) return ScriptError("an expected value is missing");
    value = ValueText(line, from);
    return Ok();
}

std::pair<std::string, std::string> SplitTypeMember(const std::string& spec) {
    std::size_t dot = spec.find('.');
    if (dot == std::string::npos) return {spec, ""};
    return {spec.substr(0, dot), spec.substr(dot + 1)};
}

}  // namespace fps
