#pragma once

#include <string>

namespace fps {

/// What a script line came to: it held (or did its work), an expectation failed (exit 1), or
/// the script itself is wrong (exit 2).
enum class Code { Ok = 0, Failed = 1, ScriptError = 2 };

struct Outcome {
    Code code = Code::Ok;
    std::string message;

    bool ok() const { return code == Code::Ok; }
};

inline Outcome Ok() {
    return {};
}
inline Outcome Failed(std::string message) {
    return {Code::Failed, std::move(message)};
}
inline Outcome ScriptError(std::string message) {
    return {Code::ScriptError, std::move(message)};
}

}  // namespace fps
