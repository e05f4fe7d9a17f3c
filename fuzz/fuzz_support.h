#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace fps::fuzz {

/// A fault the sanitizers cannot see (an action that did not run, or ran twice): report it and
/// stop, so libFuzzer keeps the input.
[[noreturn]] inline void Fault(std::string_view what) {
    std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

/// Splits the input at its first NUL byte: the text before it, and the rest.
inline std::pair<std::string_view, std::string_view> SplitAtNul(std::string_view input) {
    const std::size_t nul = input.find('\0');
    if (nul == std::string_view::npos) return {input, {}};
    return {input.substr(0, nul), input.substr(nul + 1)};
}

}  // namespace fps::fuzz
