/*
 * Pins down what ParseJsonText accepts, namely nesting up to JSON_MAX_DEPTH and trailing text only
 * on request, and that its error messages stay short even for huge input.
 */
#include "JsonText.h"

#include <gtest/gtest.h>

namespace
{

// Wraps inner in depth pairs of brackets: Nested(2) gives "[[]]".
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
    // Arrays and objects count alike, and the limit of 128 is itself allowed: 127 arrays around
    // {"a":1} make 128 levels, while 128 around {"a":{}} make 130.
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
        // The message must match the outcome: empty on success, filled on failure.
        EXPECT_EQ(error.empty(), c.accepted) << error;
    }
}

TEST(JsonTextTest, TrailingTextAndShortMessages)
{
    EXPECT_TRUE(ParseJsonText("{} x").is_discarded());
    EXPECT_EQ(ParseJsonText("{\"a\": 1} x", nullptr, JsonTrailing::Ignored), nlohmann::json({{"a", 1}}));
    // Ignored covers only what follows a value; text before it is still an error.
    EXPECT_TRUE(ParseJsonText("x {}", nullptr, JsonTrailing::Ignored).is_discarded());

    // The parser quotes the bad token; a 2 MB token gives a short message.
    std::string error;
    EXPECT_TRUE(ParseJsonText("[\"" + std::string(2000000, 'a'), &error).is_discarded());
    EXPECT_LE(error.size(), JSON_MAX_ERROR_CHARS + 3);
    EXPECT_NE(error.find("syntax error"), std::string::npos) << error;

    ParseJsonText(Nested(JSON_MAX_DEPTH + 1), &error);
    // The number is spelled out here, so this text has to change along with JSON_MAX_DEPTH.
    EXPECT_NE(error.find("nested deeper than 128 levels"), std::string::npos) << error;
}

}
