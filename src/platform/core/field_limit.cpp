/*
 * Tests a number against a limit, pulls it inside, and words the limit as text. An end that the
 * Limit builders leave out stays infinite, so every finite number passes it and Text omits it.
 */
#include "platform/core/field_limit.h"

#include <algorithm>
#include <charconv>

namespace fps {

namespace {
// Below 1e15 the cast to long long cannot overflow; 0.5 goes on to to_chars.
std::string NumberText(double value) {
    // whole limits print whole: "100000", not the shortest form "1e+05"
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::to_string(value);
}
}  // namespace

bool FieldLimit::Holds(double value) const {
    // NaN lies inside no limit
    const bool aboveLow = lowOpen ? value > low : value >= low;
    const bool belowHigh = highOpen ? value < high : value <= high;
    return aboveLow && belowHigh;
}

// An open end yields the end itself: for "> 0", -1 becomes 0, which Holds refuses, hence Clamps()
// is false there.
double FieldLimit::Clamp(double value) const {
    return std::clamp(value, low, high);
}

// One open end rules out the "to" form: "> 0 and <= 3". With both ends infinite the text is empty.
std::string FieldLimit::Text() const {
    const bool bounded = std::isfinite(low), capped = std::isfinite(high);
    if (bounded && capped && !lowOpen && !highOpen)
        return NumberText(low) + " to " + NumberText(high);
    std::string text;
    if (bounded) text = (lowOpen ? "> " : ">= ") + NumberText(low);
    if (bounded && capped) text += " and ";
    if (capped) text += (highOpen ? "< " : "<= ") + NumberText(high);
    return text;
}

FieldLimit FieldLimit::KeepPrevious() const {
    FieldLimit limit = *this;
    limit.keepPrevious = true;
    return limit;
}

namespace Limit {
FieldLimit Above(double low) {
    return {.low = low, .lowOpen = true};
}
FieldLimit AtLeast(double low) {
    return {.low = low};
}
FieldLimit Between(double low, double high) {
    return {.low = low, .high = high};
}
// Both ends are closed, so Clamps() is true and 250000 becomes 100000.
FieldLimit Coordinate() {
    return Between(-kLargestCoordinate, kLargestCoordinate);
}
}  // namespace Limit

}  // namespace fps
