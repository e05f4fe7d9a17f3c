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
        // objects and lists inside each other, each keeping its own members and items
        {R"({"z": [{"b": 2, "a": [1, {"d": 4, "c": 3}]}, []], "y": {"x": {}, "w": [[5], 6]}})",
         "{y:{w:[[5],6],x:{}},z:[{a:[1,{c:3,d:4}],b:2},[]]}"},
        {R"([{"k": 1, "k": {"k": 2, "j": 1}}, {"k": [3], "j": 0}])", "[{k:{j:1,k:2}},{j:0,k:[3]}]"},
    };
    for (const Case& c : cases) {
        FieldValue value;
        std::string error;
        ASSERT_TRUE(ParseJson(c.text, value, error)) << c.text << ": " << error;
        EXPECT_EQ(Print(value), c.printed) << c.text;
    }
}

// An object of more members than are sorted by insertion: in key order, a repeated key's last
// value kept, wherever the repeats stand.
TEST(JsonParse, ALongObjectComesOutInKeyOrder) {
    std::string text = "{";
    std::string printed = "{";
    constexpr int kKeys = 60;
    for (int i = kKeys - 1; i >= 0; --i)
        text += "\"k" + std::to_string(100 + i) + "\": " + std::to_string(i) + ", ";
    for (int i = 0; i < kKeys; i += 7)
        text += "\"k" + std::to_string(100 + i) + "\": [" + std::to_string(i) + "], ";
    text += "\"k100\": {}}";
    for (int i = 0; i < kKeys; ++i) {
        const std::string value = i == 0       ? "{}"
                                  : i % 7 == 0 ? "[" + std::to_string(i) + "]"
                                               : std::to_string(i);
        printed += (i ? "," : "") + ("k" + std::to_string(100 + i)) + ":" + value;
    }
    FieldValue value;
    std::string error;
    ASSERT_TRUE(ParseJson(text, value, error)) << error;
    EXPECT_EQ(Print(value), printed + "}");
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
