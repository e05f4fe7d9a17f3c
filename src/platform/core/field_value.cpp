#include "platform/core/field_value.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "platform/core/file_bytes.h"

namespace fps {

namespace {
struct TooDeep {};

FieldValue FromJson(const nlohmann::json& json) {
    FieldValue value;
    switch (json.type()) {
        case nlohmann::json::value_t::boolean:
            value.kind = FieldValue::Kind::Bool;
            value.boolean = json.get<bool>();
            break;
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
        case nlohmann::json::value_t::number_float:
            value.kind = FieldValue::Kind::Number;
            value.number = json.get<double>();
            value.text = json.dump();
            break;
        case nlohmann::json::value_t::string:
            value.kind = FieldValue::Kind::String;
            value.text = json.get<std::string>();
            break;
        case nlohmann::json::value_t::array:
            value.kind = FieldValue::Kind::Array;
            for (const auto& item : json)
                value.items.push_back(FromJson(item));
            break;
        case nlohmann::json::value_t::object:
            value.kind = FieldValue::Kind::Object;
            for (const auto& [key, item] : json.items())
                value.members.emplace_back(key, FromJson(item));
            break;
        default:
            break;
    }
    return value;
}
}  // namespace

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

bool ParseJson(std::string_view text, FieldValue& out, std::string& error) {
    // One parse with exceptions: its message names the place of the fault, and numbers beyond
    // a double (out_of_range) are refused like any other fault rather than escaping.
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text, [](int depth, nlohmann::json::parse_event_t event,
                                              nlohmann::json&) {
            if (depth >= kMaxJsonDepth && (event == nlohmann::json::parse_event_t::array_start ||
                                           event == nlohmann::json::parse_event_t::object_start))
                throw TooDeep{};
            return true;
        });
    } catch (const TooDeep&) {
        error = "values nest deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    } catch (const nlohmann::json::exception& failure) {
        error = failure.what();
        return false;
    }
    out = FromJson(json);
    return true;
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
