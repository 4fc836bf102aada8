/*
 * Checks the text helpers with tables of inputs and expected results: cleaning names, masking
 * secrets, cutting logged values and converting between encodings. Non-ASCII text is spelled out
 * as bytes, so that the expected encoding is exact.
 */
#include "StringUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

using namespace std::string_literals;

TEST(StringUtils, StripTrailingNulls)
{
    struct Case { std::string in, out; };
    // The s suffix keeps embedded nulls, where a plain literal would end at the first one. Only
    // nulls at the end go; the one inside "a\0b" stays.
    const Case cases[] = {
        {"abc\0\0\0"s, "abc"},
        {"\0\0"s, ""},
        {"a\0b"s, "a\0b"s},
        {"", ""},
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(StripTrailingNulls(c.in), c.out);
    }
}

TEST(StringUtils, RemoveControlCharacters)
{
    struct Case { std::string in, out; };
    // A colon becomes a dash, while the other listed punctuation is dropped. Order shows in two
    // cases: "#.x" loses its dot because the # goes before leading dots are stripped, but "\t.x"
    // keeps it because the tab goes later. Bytes of UTF-8 sequences stay.
    const Case cases[] = {
        {"My:Profile", "My-Profile"},
        {"a/b\\c?", "abc"},
        {"..hidden", "hidden"},
        {"#.x", "x"},
        {"\t.x", ".x"},
        {"#%&{}\\<>*?/!`';@+|=ok", "ok"},
        {"a\x7f" "b\x01"s + "\0c"s, "abc"},
        {"...", ""},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(RemoveControlCharacters(c.in), c.out) << c.in;
    }
}

TEST(StringUtils, ToHexString)
{
    // Upper case, with no prefix and no padding: 0 gives a single digit.
    EXPECT_EQ(ToHexString(255), "FF");
    EXPECT_EQ(ToHexString(0), "0");
    EXPECT_EQ(ToHexString(0xDEADBEEF), "DEADBEEF");
}

// A masked secret shows at most its last four characters, none when short.
TEST(StringUtils, MaskSecret)
{
    struct Case { std::string secret, shown; };
    // The cases fit a quarter of the length being shown, up to four: none of 7 bytes, 2 of 8, 3 of
    // 12, 4 of 16. Stars stand for the hidden bytes but stop at 16, so 44 bytes give 16 stars. In
    // the last case the final two of 11 bytes would start inside the euro sign, so nothing is
    // shown.
    const Case cases[] = {
        {"", ""},
        {"abc", "***"},
        {"abcdefg", "*******"},
        {"abcdefgh", "******gh"},
        {"0123456789ab", "*********9ab"},
        {"0123456789abcdef", "************cdef"},
        {std::string(40, 'k') + "WXYZ", std::string(16, '*') + "WXYZ"},
        // the shown part never starts inside a UTF-8 sequence
        {"abcdef\xC3\xA9", "******\xC3\xA9"},
        {"abcdefgh\xE2\x82\xAC", "***********"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.secret);
        std::string masked = MaskSecret(c.secret);
        EXPECT_EQ(masked, c.shown);
        // Shorter secrets are left out; the empty one would fail, as an empty string is found at
        // position 0.
        if(c.secret.size() >= 8)
        {
            EXPECT_EQ(masked.find(c.secret.substr(0, 4)), std::string::npos);
        }
    }
}

// wchar_t is UTF-32 on Linux: non-BMP characters are one unit each.
TEST(StringUtils, WideConversions)
{
    struct Case { std::wstring wide; std::string utf8; };
    // The last literal is split before "b", which would otherwise be read as another hex digit of
    // \xBF.
    const Case cases[] = {
        {L"", ""},
        {L"Key: A", "Key: A"},
        {L"\u00E9", "\xC3\xA9"},
        {L"\u20AC", "\xE2\x82\xAC"},
        {L"\U0001F600", "\xF0\x9F\x98\x80"},
        {L"a\U0010FFFFb", "a\xF4\x8F\xBF\xBF" "b"},
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(WideToUTF8(c.wide), c.utf8);
        EXPECT_EQ(WideCStringToUTF8(c.wide.c_str()), c.utf8);
        EXPECT_EQ(UTF8ToWide(c.utf8), c.wide);
    }
    EXPECT_EQ(WideCStringToUTF8(nullptr), "");
    EXPECT_EQ(UTF8ToWide("\xF0\x9F\x98\x80").size(), 1u);
}

TEST(StringUtils, WideSurrogatePairIsOneCodePoint)
{
    // UTF-16 units stored in wchar_t by a 16-bit source.
    const std::wstring pair = {wchar_t(0xD83D), wchar_t(0xDE00)};
    // 0xD83D and 0xDE00 combine as 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, one four-byte
    // sequence.
    EXPECT_EQ(WideToUTF8(pair), "\xF0\x9F\x98\x80");
}

TEST(StringUtils, BadConversionsThrow)
{
    // A lone high surrogate, a pair in the wrong order, and a value just above U+10FFFF.
    const std::wstring bad_wide[] = {
        {wchar_t(0xD800)},
        {wchar_t(0xDC00), wchar_t(0xD800)},
        {wchar_t(0x110000)},
    };
    for(const std::wstring& w : bad_wide)
    {
        EXPECT_THROW(WideToUTF8(w), std::range_error);
    }

    const std::string bad_utf8[] = {
        "\xC3",             // cut sequence
        "\xC0\x80",         // overlong NUL
        "\xED\xA0\x80",     // encoded surrogate
        "\xF4\x90\x80\x80", // above U+10FFFF
        "\x80",             // stray continuation byte
        "\xFF",
    };
    for(const std::string& s : bad_utf8)
    {
        EXPECT_THROW(UTF8ToWide(s), std::range_error);
    }

    // Caught by hand because the message is checked too; FAIL is reached only when nothing is
    // thrown.
    try
    {
        UTF16ToUTF8(std::u16string(1, char16_t(0xDFFF)));
        FAIL();
    }
    catch(const std::range_error& e)
    {
        EXPECT_STREQ(e.what(), "bad conversion");
    }
}

TEST(StringUtils, UTF16ToUTF8)
{
    EXPECT_EQ(UTF16ToUTF8(u"V1.2"), "V1.2");
    EXPECT_EQ(UTF16ToUTF8(u"\u00E9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(StringUtils, NarrowUTF16LowBytes)
{
    struct Case { std::u16string in; std::string out; };
    // Each unit keeps its low byte, so U+00E9 becomes the single byte E9, not UTF-8. The low byte
    // of 0x0100 is zero and ends the string, which hides the B.
    const Case cases[] = {
        {u"K\u00E9", "K\xE9"},
        {{u'A', char16_t(0x0100), u'B'}, "A"},
        {u"", ""},
    };
    for(const Case& c : cases)
    {
        // The result is released with free, so the caller owns it.
        std::unique_ptr<char, decltype(&free)> narrow(NarrowUTF16LowBytes(c.in.c_str()), &free);
        ASSERT_NE(narrow, nullptr);
        EXPECT_EQ(std::string(narrow.get()), c.out);

        // The same units widened to wchar_t must give the same bytes through the wide overload.
        std::wstring wide(c.in.begin(), c.in.end());
        std::unique_ptr<char, decltype(&free)> from_wide(NarrowUTF16LowBytes(wide.c_str()), &free);
        EXPECT_EQ(std::string(from_wide.get()), c.out);
    }

    // The cast picks the overload. Null gives an allocated empty string, which is freed like any
    // other.
    std::unique_ptr<char, decltype(&free)> null_text(NarrowUTF16LowBytes(static_cast<const char16_t*>(nullptr)), &free);
    ASSERT_NE(null_text, nullptr);
    EXPECT_STREQ(null_text.get(), "");
}

TEST(StringUtils, LoggedValueIsCutTo200CharactersWithItsLength)
{
    const std::string two_hundred(200, 'a');
    // Three bytes of UTF-8 each; a cut never splits one.
    std::string wide;
    for(int i = 0; i < 201; i++)
    {
        wide += "\xe2\x82\xac";
    }
    struct Case { std::string in, out; };
    // Exactly 200 characters pass unchanged; 201 are cut. The limit and the reported length count
    // characters: the last input has 603 bytes, of which 600 are kept, and is reported as 201.
    const Case cases[] = {
        {"", ""},
        {two_hundred, two_hundred},
        {two_hundred + "b", two_hundred + "... (201 characters)"},
        {std::string(1 << 20, 'x'), std::string(200, 'x') + "... (1048576 characters)"},
        {wide, wide.substr(0, 600) + "... (201 characters)"},
    };
    for(const Case& c : cases)
    {
        EXPECT_EQ(LoggedValue(c.in), c.out);
    }
}
