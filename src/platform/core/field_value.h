#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fps {

/// A value as scene files and scripts write it, before it is read into a typed field: the
/// shape of a JSON value, so the reflection layer does not depend on a JSON library.
struct FieldValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };

    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    /// The text of a string; for a value that came from a script line, the text as written.
    std::string text;
    std::vector<FieldValue> items;
    std::vector<std::pair<std::string, FieldValue>> members;
    /// Came from a script line rather than a scene file: a string field then also takes a
    /// number or a word as its text.
    bool fromText = false;

    // Declared here and defaulted below, once the type is complete: its lists hold FieldValues,
    // and clang would otherwise build them from an incomplete type.
    FieldValue();
    FieldValue(const FieldValue&);
    FieldValue(FieldValue&&) noexcept;
    FieldValue& operator=(const FieldValue&);
    FieldValue& operator=(FieldValue&&) noexcept;
    ~FieldValue();

    static FieldValue Null();
    static FieldValue Bool(bool value);
    static FieldValue Number(double value);
    static FieldValue String(std::string value);
    /// Reads a script argument: a number, true/false, none, or a JSON array or object when it
    /// starts with '[' or '{'; anything else is a string.
    static FieldValue FromText(std::string_view text);

    const FieldValue* Member(std::string_view name) const;
    /// "a number", "a string", ... for error lines.
    std::string KindName() const;
};

inline FieldValue::FieldValue() = default;
inline FieldValue::FieldValue(const FieldValue&) = default;
inline FieldValue::FieldValue(FieldValue&&) noexcept = default;
inline FieldValue& FieldValue::operator=(const FieldValue&) = default;
inline FieldValue& FieldValue::operator=(FieldValue&&) noexcept = default;
inline FieldValue::~FieldValue() = default;

inline FieldValue FieldValue::Null() {
    return {};
}

/// Lists and objects nest at most this deep in parsed JSON, so reading a value never runs out
/// of stack.
inline constexpr int kMaxJsonDepth = 256;

/// Parses JSON text; on failure (bad syntax, a number beyond a double, nesting deeper than
/// kMaxJsonDepth) returns false with a message in `error`. Never throws.
bool ParseJson(std::string_view text, FieldValue& out, std::string& error);
/// Reads and parses a JSON file; the error names the file.
bool ReadJsonFile(const std::string& path, FieldValue& out, std::string& error);

}  // namespace fps
