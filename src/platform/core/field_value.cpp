#include "platform/core/field_value.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/core/file_bytes.h"

namespace fps {

namespace {

// Builds the FieldValue straight from the parser's events, with no JSON tree in between. An
// object's members come out ordered by key, a repeated key keeping its last value, and each
// number keeps the library's printed form as its text: the values a tree would have given.
// The finished values of the lists and objects still open wait on two stacks shared by all of
// them, and each list or object, once it ends, takes its own in one allocation of its size.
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
    // copied, not taken: the parser's buffer keeps its room for the next string
    bool string(json::string_t& value) { return Add(FieldValue::String(value)); }
    bool binary(json::binary_t&) { return Add(FieldValue{}); }  // text JSON has none

    bool start_object(std::size_t) { return Open(FieldValue::Kind::Object, members_.size()); }
    bool key(json::string_t& name) {
        members_.emplace_back(name, FieldValue{});
        return true;
    }
    bool end_object() {
        const std::size_t begin = open_.back().begin;
        const std::size_t count = members_.size() - begin;
        // sorted stably: by insertion for the short objects files are made of, mostly written in
        // order already; the members are moved once, to their place
        order_.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            order_[i] = static_cast<std::uint32_t>(begin + i);
        const auto byKey = [this](std::uint32_t a, std::uint32_t b) {
            return members_[a].first < members_[b].first;
        };
        constexpr std::size_t kShort = 32;
        if (count > kShort) {
            std::stable_sort(order_.begin(), order_.end(), byKey);
        } else {
            for (std::size_t i = 1; i < count; ++i) {
                for (std::size_t j = i; j > 0 && byKey(order_[j], order_[j - 1]); --j)
                    std::swap(order_[j], order_[j - 1]);
            }
        }
        // of a run of equal keys the last stands
        const auto overwritten = [&](std::size_t i) {
            return i + 1 < count && members_[order_[i + 1]].first == members_[order_[i]].first;
        };
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count; ++i)
            kept += overwritten(i) ? 0 : 1;
        FieldValue done;
        done.kind = FieldValue::Kind::Object;
        done.members.reserve(kept);
        for (std::size_t i = 0; i < count; ++i) {
            if (!overwritten(i)) done.members.push_back(std::move(members_[order_[i]]));
        }
        members_.resize(begin);
        open_.pop_back();
        return Add(std::move(done));
    }
    bool start_array(std::size_t) { return Open(FieldValue::Kind::Array, items_.size()); }
    bool end_array() {
        const std::size_t begin = open_.back().begin;
        FieldValue done;
        done.kind = FieldValue::Kind::Array;
        done.items.reserve(items_.size() - begin);
        for (std::size_t i = begin; i < items_.size(); ++i)
            done.items.push_back(std::move(items_[i]));
        items_.resize(begin);
        open_.pop_back();
        return Add(std::move(done));
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& failure) {
        error_ = failure.what();
        return false;
    }

    FieldValue& root() { return root_; }
    const std::string& error() const { return error_; }

private:
    struct Opened {
        FieldValue::Kind kind;
        std::size_t begin;  // its first value on its stack
    };

    bool Open(FieldValue::Kind kind, std::size_t begin) {
        if (open_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) {
            error_ = "values nest deeper than " + std::to_string(kMaxJsonDepth) + " levels";
            return false;
        }
        open_.push_back({kind, begin});
        return true;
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
            items_.push_back(std::move(value));
        } else {
            members_.back().second = std::move(value);
        }
        return true;
    }

    std::vector<Opened> open_;       // the lists and objects begun and not yet ended
    std::vector<FieldValue> items_;  // of the open lists
    std::vector<std::pair<std::string, FieldValue>> members_;  // of the open objects
    std::vector<std::uint32_t> order_;                         // an ending object's, by key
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
