#include "platform/core/field_value.h"

#include <charconv>

#include "platform/core/file_bytes.h"

namespace fps {

FieldValue FieldValue::Bool(bool v) {
    FieldValue value;
    value.kind = Kind::Bool;
    value.boolean = v;
    value.text = v ? "true" : "false";
    return value;
}

FieldValue FieldValue::Number(double v) {
    FieldValue value;
    value.kind = Kind::Number;
    value.number = v;
    return value;
}

FieldValue FieldValue::String(std::string v) {
    FieldValue value;
    value.kind = Kind::String;
    value.text = std::move(v);
    return value;
}

FieldValue FieldValue::FromText(std::string_view text) {
    FieldValue value;
    if (!text.empty() && (text.front() == '[' || text.front() == '{')) {
        std::string error;
        if (ParseJson(text, value, error)) {
            value.fromText = true;
            return value;
        }
    }
    if (text == "true" || text == "false") {
        value = Bool(text == "true");
    } else if (text == "none" || text == "null") {
        value.kind = Kind::Null;
    } else {
        double number = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error == std::errc() && end == text.data() + text.size() && !text.empty()) {
            value = Number(number);
        } else {
            value.kind = Kind::String;
        }
    }
    value.text = std::string(text);
    value.fromText = true;
    return value;
}

const FieldValue* FieldValue::Member(std::string_view name) const {
    for (const auto& [key, member] : members) {
        if (key == name) return &member;
    }
    return nullptr;
}

std::string FieldValue::KindName() const {
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "a true/false value";
        case Kind::Number:
            return "a number";
        case Kind::String:
            return "a string";
        case Kind::Array:
            return "a list";
        case Kind::Object:
            return "an object";
    }
    return "a value";
}

bool ReadJsonFile(const std::string& path, FieldValue& out, std::string& error) {
    std::string text;
    if (!ReadFileBytes(path, text)) {
        error = path + ": cannot be read";
        return false;
    }
    if (!ParseJson(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace fps
