#include "platform/reflect/json_record.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace fps {

namespace {
/// A reply names no scene objects, so there is nothing to resolve.
class ReplyReadContext final : public ReadContext {
public:
    GameObject* FindObject(std::string_view) const override { return nullptr; }
    const TypeInfo* FindType(std::string_view) const override { return nullptr; }
    bool IsStrict() const override { return false; }
};

/// Reads the texts replies are made of, a flat object of a few strings, plain integers,
/// true/false and null, into a value as the full parser would make it (members in key order,
/// numbers with their text). It takes nothing it cannot read exactly as that parser does:
/// nesting, bytes beyond ASCII, numbers other than plain integers, a key given twice, and
/// every fault go to the full parser, which reads any JSON and names faults.
class FlatObjectReader {
public:
    explicit FlatObjectReader(std::string_view text) : text_(text) {}

    /// Fills `out`, reusing the storage of its members, so that a reply read like the last one
    /// allocates nothing.
    bool Read(FieldValue& out) {
        Reset(out, FieldValue::Kind::Object);
        std::size_t count = 0;
        if (!Take('{')) return false;
        if (!Take('}')) {
            do {
                if (count == out.members.size()) out.members.emplace_back();
                auto& [key, value] = out.members[count++];
                if (!String(key) || !Take(':') || !Value(value)) return false;
            } while (Take(','));
            if (!Take('}')) return false;
        }
        SkipSpace();
        if (at_ != text_.size()) return false;
        out.members.resize(count);
        std::sort(out.members.begin(), out.members.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        const auto repeated =
            std::adjacent_find(out.members.begin(), out.members.end(),
                               [](const auto& a, const auto& b) { return a.first == b.first; });
        return repeated == out.members.end();
    }

private:
    static void Reset(FieldValue& value, FieldValue::Kind kind) {
        value.kind = kind;
        value.boolean = false;
        value.number = 0;
        value.text.clear();
        value.items.clear();
        if (kind != FieldValue::Kind::Object) value.members.clear();
        value.fromText = false;
    }

    void SkipSpace() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }
    bool Take(char expected) {
        SkipSpace();
        if (at_ >= text_.size() || text_[at_] != expected) return false;
        ++at_;
        return true;
    }
    bool TakeWord(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    bool Value(FieldValue& value) {
        SkipSpace();
        if (at_ >= text_.size()) return false;
        const char first = text_[at_];
        if (first == '"') {
            Reset(value, FieldValue::Kind::String);
            return String(value.text);
        }
        if (first == 't' || first == 'f') {
            Reset(value, FieldValue::Kind::Bool);
            value.boolean = first == 't';
            return TakeWord(first == 't' ? "true" : "false");
        }
        if (first == 'n') {
            Reset(value, FieldValue::Kind::Null);
            return TakeWord("null");
        }
        return Integer(value);
    }

    bool Integer(FieldValue& value) {
        // up to 18 digits, no leading zero and no "-0": the full parser's text of the number
        // is then its digits as written
        const std::size_t start = at_;
        if (at_ < text_.size() && text_[at_] == '-') ++at_;
        const std::size_t digits = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
            ++at_;
        const std::size_t length = at_ - digits;
        if (length == 0 || length > 18) return false;
        if (text_[digits] == '0' && (length > 1 || digits > start)) return false;
        if (at_ < text_.size() && (text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E'))
            return false;
        std::int64_t number = 0;
        const std::string_view written = text_.substr(start, at_ - start);
        std::from_chars(written.data(), written.data() + written.size(), number);
        Reset(value, FieldValue::Kind::Number);
        value.number = static_cast<double>(number);
        value.text.assign(written);
        return true;
    }

    bool String(std::string& out) {
        SkipSpace();
        if (at_ >= text_.size() || text_[at_] != '"') return false;
        ++at_;
        out.clear();
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"') return true;
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x80)
                return false;
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (at_ >= text_.size()) return false;
            switch (text_[at_++]) {
                case '"':
                    out.push_back('"');
                    break;
                case '\\':
                    out.push_back('\\');
                    break;
                case '/':
                    out.push_back('/');
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                default:
                    // \u escapes (and surrogate pairs) are the full parser's
                    return false;
            }
        }
        return false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};
}  // namespace

bool ReadJsonRecordInto(const TypeInfo& info, void* target, std::string_view text,
                        std::string& error) {
    ReplyReadContext context;
    // kept by the thread from one reply to the next
    thread_local FieldValue reused;
    if (FlatObjectReader(text).Read(reused))
        return ReadRecord(info, target, reused, context, error);
    FieldValue value;
    if (!ParseJson(text, value, error)) return false;
    return ReadRecord(info, target, value, context, error);
}

}  // namespace fps
