#include "platform/core/field_value.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <nlohmann/json.hpp>

#include "platform/core/file_bytes.h"

namespace fps {

namespace {

// Builds the FieldValue straight from the parser's events, with no JSON tree in between. An
// object's members come out ordered by key, a repeated key keeping its last value, and each
// number keeps the library's printed form as its text: the values a tree would have given.
class FieldValueBuilder {
public:
    using json = nlohmann::json;

    bool null() { return Add(FieldValue{}); }
    bool boolean(bool value) {
        FieldValue added;
        added.kind = FieldValue::Kind::Bool;
        added.boolean = value;
        return Add(std::move(added));
    }
    bool number_integer(json::number_integer_t value) {
        return AddNumber(static_cast<double>(value), std::to_string(value));
    }
    bool number_unsigned(json::number_unsigned_t value) {
        return AddNumber(static_cast<double>(value), std::to_string(value));
    }
    bool number_float(json::number_float_t value, const json::string_t&) {
        // the shortest text that reads back as the value, as the library prints it (the parser
        // has refused what is not finite)
        std::array<char, 64> printed;
        char* end =
            nlohmann::detail::to_chars(printed.data(), printed.data() + printed.size(), value);
        return AddNumber(value, std::string(printed.data(), end));
    }
    bool string(json::string_t& value) { return Add(FieldValue::String(std::move(value))); }
    bool binary(json::binary_t&) { return Add(FieldValue{}); }  // text JSON has none

    bool start_object(std::size_t) { return Open(FieldValue::Kind::Object); }
    bool key(json::string_t& name) {
        open_.back().members.emplace_back(std::move(name), FieldValue{});
        return true;
    }
    bool end_object() {
        auto& members = open_.back().members;
        // sorted stably: by insertion for the short objects files are made of, mostly written in
        // order already
        constexpr std::size_t kShort = 32;
        if (members.size() > kShort) {
            std::stable_sort(members.begin(), members.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        }
        for (std::size_t i = 1; i < members.size() && members.size() <= kShort; ++i) {
            for (std::size_t j = i; j > 0 && members[j].first < members[j - 1].first; --j)
                std::swap(members[j], members[j - 1]);
        }
        // of a run of equal keys the last stands
        std::size_t kept = 0;
        for (std::size_t i = 0; i < members.size(); ++i) {
            if (i + 1 < members.size() && members[i + 1].first == members[i].first) continue;
            if (kept != i) members[kept] = std::move(members[i]);
            ++kept;
        }
        members.resize(kept);
        return Close();
    }
    bool start_array(std::size_t) { return Open(FieldValue::Kind::Array); }
    bool end_array() { return Close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& failure) {
        error_ = failure.what();
        return false;
    }

    FieldValue& root() { return root_; }
    const std::string& error() const { return error_; }

private:
    bool Open(FieldValue::Kind kind) {
        if (open_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
            error_ = "values nest deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        open_.emplace_back().kind = kind;
        return true;
    }
    bool Close() {
        FieldValue done = std::move(open_.back());
        open_.pop_back();
        return Add(std::move(done));
    }
    bool AddNumber(double number, std::string text) {
        FieldValue added = FieldValue::Number(number);
        added.text = std::move(text);
        return Add(std::move(added));
    }
    bool Add(FieldValue value) {
        if (open_.empty()) {
            root_ = std::move(value);
        } else if (open_.back().kind == FieldValue::Kind::Array) {
            open_.back().items.push_back(std::move(value));
        } else {
            open_.back().members.back().second = std::move(value);
        }
        return true;
    }

    std::vector<FieldValue> open_;  // the lists and objects begun and not yet ended
    FieldValue root_;
    std::string error_;
};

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
    // The parser's message names the place of a fault; numbers beyond a double (out_of_range)
    // are refused like any other fault.
    FieldValueBuilder builder;
    if (!nlohmann::json::sax_parse(text, &builder)) {
        error = builder.error();
        return false;
    }
    out = std::move(builder.root());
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
