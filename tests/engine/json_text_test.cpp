/*
 * Checks the JSON helpers. ExtractJsonObjectText cuts an object out of surrounding text,
 * ParseJsonText turns text into a JsonValue or nothing, and FindJsonPair and GetJsonStr look up a
 * name in a parsed object. The cases pin down which pair is kept when a name repeats, that pairs
 * stay in text order, which inputs are refused, and what text each kind of value gives.
 */
#include "engine/core/json_text.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using engine::ExtractJsonObjectText;
using engine::FindJsonPair;
using engine::GetJsonStr;
using engine::JsonValue;
using engine::ParseJsonText;

TEST(ExtractJsonObjectText, CutsTheObjectOutOfItsWrapping) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // The cut starts at the first "{" if there is one, else at the first character, and ends at
    // the last "}" after the first character. With no such "}" only the first character comes
    // back, whole even when it spans several UTF-8 bytes.
    const Case cases[] = {
        {"renderReverse&&renderReverse({\"status\":0,\"a\":{\"b\":1}});",
         "{\"status\":0,\"a\":{\"b\":1}}"},
        {"var x = {\"a\":1};\n", "{\"a\":1}"},
        {"{\"a\":1} trailing", "{\"a\":1}"},  // a text starting with "{" keeps its start
        {"{\"a\":1", "{"},                    // no "}" after the first character
        {"abc", "a"},                         // neither brace
        {"服务不可用", "服"},                 // the first character is a whole character
        {"\xF0\x9F\x98\x80 down", "\xF0\x9F\x98\x80"},
        {"\xE6\x9C", "\xE6"},  // a cut-off character: its first byte, as any byte not UTF-8
        {"}abc", "}"},         // a "}" only at the first character is not met
        {"x}", "x}"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractJsonObjectText(c.text), c.expected) << c.text;
    }
}

TEST(ParseJsonText, FirstOfTwoEqualNamesWinsAtEveryLevel) {
    const auto parsed = ParseJsonText(
        R"({"a":1,"b":{"x":"first","x":"second"},"a":{"deep":[1,{"a":2}]},"c":[{"k":1,"k":2}],)"
        R"("b":"later"})");
    ASSERT_TRUE(parsed.has_value());
    // Later pairs under a name already seen are dropped in the top object, in nested objects and
    // in objects inside arrays, leaving a:1, the first x and the first k.
    EXPECT_EQ(parsed->dump(), R"({"a":1,"b":{"x":"first"},"c":[{"k":1}]})");
}

TEST(ParseJsonText, KeepsPairsInTextOrder) {
    const auto parsed = ParseJsonText(R"({"z":1,"a":2,"m":3})");
    ASSERT_TRUE(parsed.has_value());
    std::string names;
    // Iterating the parsed object gives z, a, m as written, not sorted.
    for (auto it = parsed->begin(); it != parsed->end(); ++it) {
        names += it.key();
    }
    EXPECT_EQ(names, "zam");
}

TEST(ParseJsonText, MalformedTextGivesNothing) {
    const std::string deep(100000, '[');
    // Refused: empty text, an unclosed object, a missing value, text after the object, a raw byte
    // inside a string, a wrapped object, single quotes and a trailing comma.
    const char* cases[] = {
        "",        "{",   R"({"a":})", R"({"a":1} x)", "{\"a\":\"\xff\"}", "renderReverse({})",
        "{'a':1}", "[1,]"};
    for (const char* text : cases) {
        EXPECT_FALSE(ParseJsonText(text).has_value()) << text;
    }
    // An unclosed run of 100000 opening brackets also gives nothing.
    EXPECT_FALSE(ParseJsonText(deep).has_value());
}

TEST(FindJsonPair, MatchesNamesExactlyAndReturnsTheObjectsOwnValue) {
    const auto object = ParseJsonText(R"({"Status":"OK","result":{"n":1},"status":"lower"})");
    ASSERT_TRUE(object.has_value());
    // FindJsonPair points at the value inside the object itself, not at a copy.
    const JsonValue* result = FindJsonPair(*object, "result");
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result, &(*object)["result"]);
    // Names match exactly: "status" and "Status" are separate pairs, and "STATUS" matches neither.
    EXPECT_EQ(GetJsonStr(*object, "status"), "lower");
    EXPECT_EQ(GetJsonStr(*object, "Status"), "OK");
    EXPECT_EQ(FindJsonPair(*object, "STATUS"), nullptr);
    EXPECT_EQ(FindJsonPair(*object, "missing"), nullptr);
    // A value that is not an object gives nullptr, even for a name that looks like an index.
    EXPECT_EQ(FindJsonPair(JsonValue::array({1, 2}), "0"), nullptr);
}

TEST(GetJsonStr, GivesTheTextOfEachKindOfValue) {
    const auto object = ParseJsonText(
        R"({"s":"\u4e2d\u56fd","i":-42,"u":18446744073709551615,"f":116.403874,"t":true,)"
        R"("n":false,"z":null,"o":{"a":1},"a":[1]})");
    ASSERT_TRUE(object.has_value());
    struct Case {
        const char* name;
        const char* text;
    };
    // Strings, integers (the largest unsigned one included), floats and booleans give their text;
    // null, objects, arrays and missing names give empty text.
    const Case cases[] = {{"s", "中国"},       {"i", "-42"},  {"u", "18446744073709551615"},
                          {"f", "116.403874"}, {"t", "true"}, {"n", "false"},
                          {"z", ""},           {"o", ""},     {"a", ""},
                          {"missing", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetJsonStr(*object, c.name), c.text) << c.name;
    }
}

}  // namespace
