/*
 * Checks JSON parsing with a nesting limit, readers that fetch one typed member or a fallback, and
 * indented output with a size bound. Most tests run a table of cases. The parser reports failure
 * by a discarded value and an error text, TryParseJson by its return value, and the member readers
 * by giving back the fallback. The readers share one parsed document, which has members of many
 * kinds.
 */
#include "JsonText.h"

#include <gtest/gtest.h>

namespace
{

// Puts inner between depth opening and depth closing characters: Nested(2, '[', ']', "1") gives
// "[[1]]".
std::string Nested(std::size_t depth, char open = '[', char close = ']', std::string inner = "")
{
    return std::string(depth, open) + inner + std::string(depth, close);
}

TEST(JsonTextTest, NestingLimit)
{
    struct Case
    {
        const char* name;
        std::string text;
        bool        accepted;
    };
    // Arrays and objects count alike. With the limit at 128, 127 arrays around {"a":1} make 128
    // levels and pass, while 128 arrays around two nested objects make 130 and fail. The four
    // siblings reach 128 one after another, so closing a level must lower the count again.
    const Case cases[] = {
        {"arrays at the limit", Nested(JSON_MAX_DEPTH), true},
        {"arrays past the limit", Nested(JSON_MAX_DEPTH + 1), false},
        {"objects past the limit", Nested(JSON_MAX_DEPTH, '[', ']', "{\"a\":{}}"), false},
        {"objects at the limit", Nested(JSON_MAX_DEPTH - 1, '[', ']', "{\"a\":1}"), true},
        {"brackets inside a string do not count", "[\"" + std::string(100000, '[') + "\"]", true},
        {"siblings do not add up", Nested(JSON_MAX_DEPTH - 1, '[', ']', "[],[],[],[]"), true},
        {"a million levels", Nested(1000000), false},
        {"a million levels, unclosed", std::string(1000000, '['), false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string    error;
        nlohmann::json value = ParseJsonText(c.text, &error);
        EXPECT_EQ(!value.is_discarded(), c.accepted) << error;
        EXPECT_EQ(error.empty(), c.accepted) << error;
    }
}

TEST(JsonTextTest, TrailingTextAndShortMessages)
{
    EXPECT_TRUE(ParseJsonText("{} x").is_discarded());
    // Ignored forgives text after a complete value only; text in front of the value is still an
    // error.
    EXPECT_EQ(ParseJsonText("{\"a\": 1} x", nullptr, JsonTrailing::Ignored), nlohmann::json({{"a", 1}}));
    EXPECT_TRUE(ParseJsonText("x {}", nullptr, JsonTrailing::Ignored).is_discarded());

    // The parser quotes the bad token; a 2 MB token gives a short message.
    std::string error;
    EXPECT_TRUE(ParseJsonText("[\"" + std::string(2000000, 'a'), &error).is_discarded());
    EXPECT_LE(error.size(), JSON_MAX_ERROR_CHARS + 3);
    EXPECT_NE(error.find("syntax error"), std::string::npos) << error;

    ParseJsonText(Nested(JSON_MAX_DEPTH + 1), &error);
    // The message spells out the limit, so a change to JSON_MAX_DEPTH has to be made here too.
    EXPECT_NE(error.find("nested deeper than 128 levels"), std::string::npos) << error;
}

// One document holds a member of every kind the readers meet.
const nlohmann::json& Members()
{
    // Parsed once, on first use, and shared as const so that no test can alter it for another.
    static const nlohmann::json members = nlohmann::json::parse(R"({
        "pos_float": 7.99, "neg_float": -7.99, "big_float": 1e12, "neg_big_float": -1e12,
        "wraps": 4294967297, "all_ones": 4294967295, "negative": -5,
        "digits": "7", "true": true, "false": false, "one": 1, "zero": 0,
        "empty": "", "text": "abc", "null": null, "array": [1], "object": {"a": 1}
    })");
    return members;
}

TEST(JsonTextTest, GetBool)
{
    struct Case
    {
        const char* key;
        bool        fallback;
        bool        expected;
    };
    // Only real booleans are read. For "one" and "zero" the fallback is the opposite of what a
    // conversion would give, so treating 1 as true or 0 as false fails.
    const Case cases[] = {
        {"true", false, true},  {"false", true, false}, {"one", false, false}, {"zero", true, true},
        {"digits", true, true}, {"null", true, true},   {"array", false, false}, {"object", true, true},
        {"missing", true, true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(JsonGetBool(Members(), c.key, c.fallback), c.expected);
    }
    // The document itself may be null, an array or a plain string; without members to look in, the
    // fallback comes back.
    EXPECT_TRUE(JsonGetBool(nlohmann::json(), "true", true));
    EXPECT_FALSE(JsonGetBool(nlohmann::json::array({true}), "true", false));
    EXPECT_FALSE(JsonGetBool(nlohmann::json("true"), "true", false));
}

TEST(JsonTextTest, GetInt)
{
    struct Case
    {
        const char*  key;
        std::int32_t expected;
    };
    // Fractions are cut towards zero, so -7.99 gives -7. Floats out of range give INT32_MIN
    // whatever their sign. Large integers keep their low 32 bits: 4294967297 is 2^32 + 1 and gives
    // 1, and 4294967295 gives -1. Strings and booleans aren't converted.
    const Case cases[] = {
        {"pos_float", 7},          {"neg_float", -7},      {"big_float", INT32_MIN}, {"neg_big_float", INT32_MIN},
        {"wraps", 1},              {"all_ones", -1},       {"negative", -5},         {"digits", 42},
        {"true", 42},              {"null", 42},           {"array", 42},            {"object", 42},
        {"missing", 42},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(JsonGetInt(Members(), c.key, 42), c.expected);
    }
    // The key "0" isn't taken as an array index.
    EXPECT_EQ(JsonGetInt(nlohmann::json::array({1}), "0", 42), 42);
}

TEST(JsonTextTest, GetString)
{
    struct Case
    {
        const char* key;
        bool        allow_empty;
        std::string expected;
    };
    // "digits" holds the string "7" and is returned, whereas the number 1 isn't turned into text.
    // An empty string counts as a value only when allow_empty is set.
    const Case cases[] = {
        {"text", false, "abc"},    {"empty", true, ""},        {"empty", false, "default"},
        {"digits", false, "7"},    {"one", true, "default"},   {"true", true, "default"},
        {"null", true, "default"}, {"array", true, "default"}, {"missing", true, "default"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + (c.allow_empty ? ", empty allowed" : ""));
        EXPECT_EQ(JsonGetString(Members(), c.key, "default", c.allow_empty), c.expected);
    }
    EXPECT_EQ(JsonGetString(nlohmann::json("text"), "text", "default", true), "default");
}

TEST(JsonTextTest, TryParse)
{
    struct Case
    {
        const char*    name;
        std::string    text;
        bool           parsed;
        nlohmann::json value;
    };
    const Case cases[] = {
        {"array in white space", " \n [1, 2]\r\n\t ", true, nlohmann::json::array({1, 2})},
        {"plain number", "7", true, 7},
        {"empty text", "", false, nullptr},
        {"white space only", " \n ", false, nullptr},
        {"a second value", "{} {}", false, nullptr},
        {"text after the value", "[1] x", false, nullptr},
        {"line comment", "// note\n{}", false, nullptr},
        {"block comment", "{/* note */}", false, nullptr},
        {"unclosed", "{\"a\": ", false, nullptr},
        {"nested past the limit", Nested(JSON_MAX_DEPTH + 1), false, nullptr},
    };
    // Output starts from this value in every case, so a failed parse that cleared or half filled
    // it would show.
    const nlohmann::json before = {{"kept", true}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        nlohmann::json output = before;
        EXPECT_EQ(TryParseJson(c.text, output), c.parsed);
        EXPECT_EQ(output, c.parsed ? c.value : before);
    }
}

}

TEST(JsonTextTest, IndentedTextStopsAtItsBound)
{
    // Indented output puts each of the 1000 numbers on a line of its own, at 11 bytes a line, so
    // the whole text is about 11 KB and the bound of 64 is met early.
    const nlohmann::json value = {{"cells", std::vector<int>(1000, 7)}, {"name", "strip"}};
    const std::string    whole = value.dump(4);
    struct Case
    {
        const char* name;
        std::size_t bound;
        bool        complete;
    };
    // The bound is inclusive: text of exactly that size is complete, and one byte less is a
    // failure.
    const Case cases[] = {
        {"exactly its size", whole.size(), true},
        {"one byte short", whole.size() - 1, false},
        {"far too small", 64, false},
    };
    for(const Case& c : cases)
    {
        std::string text;
        EXPECT_EQ(JsonIndentedTextWithin(value, 4, c.bound, text), c.complete) << c.name;
        // This holds after a failure too: whatever text is left must not exceed the bound.
        EXPECT_LE(text.size(), c.bound) << c.name;
        if(c.complete)
        {
            EXPECT_EQ(text, whole) << c.name;
        }
    }
}
