// JSON text to FieldValue: a quick reader for the plain JSON content files are made of, and the
// JSON library's parser for everything else.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/field_value.h"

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

// Reads plain JSON in one pass (strings of well-formed UTF-8 with the short escapes, numbers
// that fit a 64-bit integer or a double) and feeds the builder the events the library's parser
// would feed it. It refuses whatever else (a \u escape, a byte-order mark, any fault), and the
// library then reads the whole text again: the values and the messages are the library's either
// way.
class QuickReader {
public:
    QuickReader(std::string_view text, FieldValueBuilder& builder)
        : at_(text.data()), end_(text.data() + text.size()), builder_(builder) {}

    bool Read() {
        SkipSpace();
        if (!Value()) return false;
        SkipSpace();
        return at_ == end_;
    }

private:
    bool Value() {
        if (at_ == end_) return false;
        switch (*at_) {
            case '{':
                return Object();
            case '[':
                return Array();
            case '"': {
                std::string text;
                return String(text) && builder_.string(text);
            }
            case 't':
                return Word("true") && builder_.boolean(true);
            case 'f':
                return Word("false") && builder_.boolean(false);
            case 'n':
                return Word("null") && builder_.null();
            default:
                return Number();
        }
    }

    bool Object() {
        ++at_;
        if (!builder_.start_object(std::size_t(-1))) return false;
        SkipSpace();
        if (Take('}')) return builder_.end_object();
        for (;;) {
            SkipSpace();
            std::string name;
            if (at_ == end_ || *at_ != '"' || !String(name) || !builder_.key(name)) return false;
            SkipSpace();
            if (!Take(':')) return false;
            SkipSpace();
            if (!Value()) return false;
            SkipSpace();
            if (Take(',')) continue;
            return Take('}') && builder_.end_object();
        }
    }

    bool Array() {
        ++at_;
        if (!builder_.start_array(std::size_t(-1))) return false;
        SkipSpace();
        if (Take(']')) return builder_.end_array();
        for (;;) {
            SkipSpace();
            if (!Value()) return false;
            SkipSpace();
            if (Take(',')) continue;
            return Take(']') && builder_.end_array();
        }
    }

    bool String(std::string& out) {
        ++at_;  // the opening quote
        const char* run = at_;
        while (at_ < end_) {
            const auto byte = static_cast<unsigned char>(*at_);
            if (byte == '"') {
                out.append(run, at_);
                ++at_;
                return true;
            }
            if (byte == '\\') {
                out.append(run, at_);
                if (++at_ == end_) return false;
                switch (*at_++) {
                    case '"':
                        out += '"';
                        break;
                    case '\\':
                        out += '\\';
                        break;
                    case '/':
                        out += '/';
                        break;
                    case 'b':
                        out += '\b';
                        break;
                    case 'f':
                        out += '\f';
                        break;
                    case 'n':
                        out += '\n';
                        break;
                    case 'r':
                        out += '\r';
                        break;
                    case 't':
                        out += '\t';
                        break;
                    default:
                        return false;
                }
                run = at_;
            } else if (byte < 0x20) {
                return false;
            } else if (byte < 0x80) {
                ++at_;
            } else if (const int length = Utf8Length(); length > 0) {
                at_ += length;
            } else {
                return false;
            }
        }
        return false;
    }

    // The bytes of the well-formed UTF-8 character at `at_`, 0 when it is not one.
    int Utf8Length() const {
        auto byte = [this](std::ptrdiff_t i) {
            return at_ + i < end_ ? static_cast<unsigned char>(at_[i]) : 0u;
        };
        auto within = [](unsigned value, unsigned low, unsigned high) {
            return value >= low && value <= high;
        };
        const unsigned lead = byte(0);
        if (within(lead, 0xC2, 0xDF)) return within(byte(1), 0x80, 0xBF) ? 2 : 0;
        if (within(lead, 0xE0, 0xEF)) {
            const unsigned low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
            return within(byte(1), low, high) && within(byte(2), 0x80, 0xBF) ? 3 : 0;
        }
        if (within(lead, 0xF0, 0xF4)) {
            const unsigned low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
            return within(byte(1), low, high) && within(byte(2), 0x80, 0xBF) &&
                           within(byte(3), 0x80, 0xBF)
                       ? 4
                       : 0;
        }
        return 0;
    }

    // JSON's number grammar; an integer as the library reads it (a negative one signed, else
    // unsigned), a fraction or exponent as a double, each correctly rounded as strtod does
    bool Number() {
        const char* start = at_;
        const bool negative = Take('-');
        if (Take('0')) {
        } else if (Digits() == 0) {
            return false;
        }
        bool integer = true;
        if (Take('.')) {
            integer = false;
            if (Digits() == 0) return false;
        }
        if (Take('e') || Take('E')) {
            integer = false;
            if (!Take('+')) Take('-');
            if (Digits() == 0) return false;
        }
        if (integer && negative) {
            std::int64_t value = 0;
            return Whole(std::from_chars(start, at_, value)) && builder_.number_integer(value);
        }
        if (integer) {
            std::uint64_t value = 0;
            return Whole(std::from_chars(start, at_, value)) && builder_.number_unsigned(value);
        }
        double value = 0;
        return Whole(std::from_chars(start, at_, value)) && std::isfinite(value) &&
               builder_.number_float(value, {});
    }
    bool Whole(std::from_chars_result read) const {
        return read.ec == std::errc() && read.ptr == at_;
    }

    int Digits() {
        int count = 0;
        while (at_ < end_ && *at_ >= '0' && *at_ <= '9') {
            ++at_;
            ++count;
        }
        return count;
    }
    bool Word(std::string_view word) {
        if (static_cast<std::size_t>(end_ - at_) < word.size() ||
            std::string_view(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }
    bool Take(char c) {
        if (at_ == end_ || *at_ != c) return false;
        ++at_;
        return true;
    }
    void SkipSpace() {
        while (at_ < end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t'))
            ++at_;
    }

    const char* at_;
    const char* end_;
    FieldValueBuilder& builder_;
};

}  // namespace

bool ParseJson(std::string_view text, FieldValue& out, std::string& error) {
    FieldValueBuilder quick;
    if (QuickReader(text, quick).Read()) {
        out = std::move(quick.root());
        return true;
    }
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

}  // namespace fps
