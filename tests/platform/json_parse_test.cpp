// JSON text to field values, built from the parser's events with no tree between: members in
// key order with the last of a repeated key kept, numbers with their printed forms, and faults
// that say where they are.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/field_value.h"

namespace fps {
namespace {

// A value printed with each number's own text, so that the text a field keeps is checked too.
std::string Print(const FieldValue& value) {
    switch (value.kind) {
        case FieldValue::Kind::Null:
            return "null";
        case FieldValue::Kind::Bool:
            return value.boolean ? "true" : "false";
        case FieldValue::Kind::Number:
            return value.text;
        case FieldValue::Kind::String:
            return '"' + value.text + '"';
        case FieldValue::Kind::Array: {
            std::string out = "[";
            for (const FieldValue& item : value.items)
                out += (out.size() > 1 ? "," : "") + Print(item);
            return out + "]";
        }
        case FieldValue::Kind::Object: {
            std::string out = "{";
            for (const auto& [key, member] : value.members)
                out += (out.size() > 1 ? "," : "") + key + ":" + Print(member);
            return out + "}";
        }
    }
    return "?";
}

TEST(JsonParse, PlainAndUnusualJsonReadAsTheLibraryReadsIt) {
    struct Case {
        std::string_view text, printed;
    };
    const std::vector<Case> cases = {
        // members ordered by key, the last of a repeated key kept
        {R"({"b": 1, "a": [true, null], "b": 3})", "{a:[true,null],b:3}"},
        {" \t\r\n{ }  ", "{}"},
        // numbers keep the library's printed form
        {"[1.0, 1e100, -0, -0.0, 0.1, 2.50, 1E-2]", "[1.0,1e+100,0,-0.0,0.1,2.5,0.01]"},
        {"[18446744073709551615, -9223372036854775808, 18446744073709551616]",
         "[18446744073709551615,-9223372036854775808,1.8446744073709552e+19]"},
        // the short escapes, and UTF-8 as it is
        {R"(["a\"b\\c\/d\te", "café 中"])", "[\"a\"b\\c/d\te\",\"café 中\"]"},
        // \u escapes, a byte-order mark
        {R"(["caf\u00e9", "\ud83d\ude00"])", "[\"café\",\"\xF0\x9F\x98\x80\"]"},
        {"\xEF\xBB\xBF[1]", "[1]"},
    };
    for (const Case& c : cases) {
        FieldValue value;
        std::string error;
        ASSERT_TRUE(ParseJson(c.text, value, error)) << c.text << ": " << error;
        EXPECT_EQ(Print(value), c.printed) << c.text;
    }
}

TEST(JsonParse, FaultsAreRefusedAndSayWhere) {
    struct Case {
        std::string_view text, says;
    };
    const std::vector<Case> cases = {
        {"[1,]", "line 1, column 4"},   {"{\"a\": 1,\n}", "line 2, column 1"},
        {"[01]", "column 3"},           {"\"a\x01\"", "control character"},
        {"\"\xC3\"", "invalid string"}, {"[1e999]", "number overflow"},
        {"[1] x", "column 5"},          {"", "unexpected end of input"},
    };
    for (const Case& c : cases) {
        FieldValue value;
        std::string error;
        EXPECT_FALSE(ParseJson(c.text, value, error)) << c.text;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
    }
}

}  // namespace
}  // namespace fps
