#include "StringUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace
{
constexpr char32_t MAX_CODE_POINT = 0x10FFFF;
constexpr char32_t SURROGATE_HIGH_FIRST = 0xD800;
constexpr char32_t SURROGATE_LOW_FIRST  = 0xDC00;
constexpr char32_t SURROGATE_LAST       = 0xDFFF;

[[noreturn]] void BadConversion()
{
    throw std::range_error("bad conversion");
}

bool IsHighSurrogate(char32_t c)
{
    return c >= SURROGATE_HIGH_FIRST && c < SURROGATE_LOW_FIRST;
}

bool IsLowSurrogate(char32_t c)
{
    return c >= SURROGATE_LOW_FIRST && c <= SURROGATE_LAST;
}

bool IsSurrogate(char32_t c)
{
    return c >= SURROGATE_HIGH_FIRST && c <= SURROGATE_LAST;
}

void AppendUTF8(std::string& out, char32_t c)
{
    if(c > MAX_CODE_POINT || IsSurrogate(c))
    {
        BadConversion();
    }
    if(c < 0x80)
    {
        out.push_back(static_cast<char>(c));
    }
    else if(c < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    else if(c < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// Code units that hold UTF-16 (char16_t always, wchar_t when it arrived from
// a 16-bit source): a high surrogate followed by a low one is one code
// point; a lone surrogate cannot be encoded.
template <typename Unit>
std::string UnitsToUTF8(const Unit* units, size_t count)
{
    std::string out;
    out.reserve(count);
    for(size_t i = 0; i < count; i++)
    {
        char32_t c = static_cast<char32_t>(units[i]);
        if(IsHighSurrogate(c) && i + 1 < count && IsLowSurrogate(static_cast<char32_t>(units[i + 1])))
        {
            char32_t low = static_cast<char32_t>(units[i + 1]);
            c            = 0x10000 + ((c - SURROGATE_HIGH_FIRST) << 10) + (low - SURROGATE_LOW_FIRST);
            i++;
        }
        AppendUTF8(out, c);
    }
    return out;
}

// Decodes one UTF-8 sequence starting at pos; rejects overlong forms,
// surrogates, values above U+10FFFF and cut sequences.
char32_t DecodeUTF8(std::string_view text, size_t& pos)
{
    unsigned char lead = static_cast<unsigned char>(text[pos++]);
    if(lead < 0x80)
    {
        return lead;
    }

    size_t   extra;
    char32_t c;
    char32_t min;
    if((lead & 0xE0) == 0xC0)
    {
        extra = 1; c = lead & 0x1F; min = 0x80;
    }
    else if((lead & 0xF0) == 0xE0)
    {
        extra = 2; c = lead & 0x0F; min = 0x800;
    }
    else if((lead & 0xF8) == 0xF0)
    {
        extra = 3; c = lead & 0x07; min = 0x10000;
    }
    else
    {
        BadConversion();
    }

    if(text.size() - pos < extra)
    {
        BadConversion();
    }
    for(size_t i = 0; i < extra; i++)
    {
        unsigned char next = static_cast<unsigned char>(text[pos++]);
        if((next & 0xC0) != 0x80)
        {
            BadConversion();
        }
        c = (c << 6) | (next & 0x3F);
    }
    if(c < min || c > MAX_CODE_POINT || IsSurrogate(c))
    {
        BadConversion();
    }
    return c;
}

template <typename Unit>
char* NarrowLowBytes(const Unit* text)
{
    if(text == nullptr)
    {
        return static_cast<char*>(calloc(1, 1));
    }

    size_t length = 0;
    while((static_cast<uint32_t>(text[length]) & 0xFF) != 0)
    {
        length++;
    }

    char* out = static_cast<char*>(malloc(length + 1));
    if(out == nullptr)
    {
        return nullptr;
    }
    for(size_t i = 0; i < length; i++)
    {
        out[i] = static_cast<char>(static_cast<uint32_t>(text[i]) & 0xFF);
    }
    out[length] = '\0';
    return out;
}

bool IsRemovedPunctuation(char c)
{
    static constexpr std::string_view REMOVED = "#%&{}\\<>*?/!`';@+|=";
    return REMOVED.find(c) != std::string_view::npos;
}

bool IsControl(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return u <= 0x1F || u == 0x7F;
}
}

std::string WideToUTF8(const std::wstring& wide)
{
    return UnitsToUTF8(wide.data(), wide.size());
}

std::string WideCStringToUTF8(const wchar_t* wide)
{
    if(wide == nullptr)
    {
        return std::string();
    }
    return UnitsToUTF8(wide, wcslen(wide));
}

std::wstring UTF8ToWide(const std::string& utf8)
{
    static_assert(sizeof(wchar_t) == 4, "wide strings hold UTF-32 here");

    std::wstring out;
    out.reserve(utf8.size());
    size_t pos = 0;
    while(pos < utf8.size())
    {
        out.push_back(static_cast<wchar_t>(DecodeUTF8(utf8, pos)));
    }
    return out;
}

std::string UTF16ToUTF8(const std::u16string& utf16)
{
    return UnitsToUTF8(utf16.data(), utf16.size());
}

std::string StripTrailingNulls(std::string text)
{
    while(!text.empty() && text.back() == '\0')
    {
        text.pop_back();
    }
    return text;
}

char* NarrowUTF16LowBytes(const char16_t* text)
{
    return NarrowLowBytes(text);
}

char* NarrowUTF16LowBytes(const wchar_t* text)
{
    return NarrowLowBytes(text);
}

std::string RemoveControlCharacters(const std::string& text)
{
    // Same result as the four replacements, in order: colon to hyphen, drop
    // the reserved punctuation, drop leading dots, drop control characters.
    std::string step;
    step.reserve(text.size());
    for(char c : text)
    {
        if(c == ':')
        {
            step.push_back('-');
        }
        else if(!IsRemovedPunctuation(c))
        {
            step.push_back(c);
        }
    }

    size_t first = step.find_first_not_of('.');
    step.erase(0, first == std::string::npos ? step.size() : first);

    std::string out;
    out.reserve(step.size());
    for(char c : step)
    {
        if(!IsControl(c))
        {
            out.push_back(c);
        }
    }
    return out;
}

std::string ToHexString(uint32_t value)
{
    char buffer[9];
    snprintf(buffer, sizeof(buffer), "%X", value);
    return buffer;
}

std::string MaskSecret(const std::string& secret)
{
    constexpr std::size_t MAX_VISIBLE = 4;
    constexpr std::size_t MIN_SHOWN   = 8;
    constexpr std::size_t MAX_STARS   = 16;

    std::size_t visible = secret.size() < MIN_SHOWN ? 0 : std::min(MAX_VISIBLE, secret.size() / 4);
    std::size_t tail    = secret.size() - visible;
    // Never start the shown part inside a UTF-8 sequence.
    while(tail < secret.size() && (static_cast<unsigned char>(secret[tail]) & 0xC0) == 0x80)
    {
        tail++;
    }
    return std::string(std::min(tail, MAX_STARS), '*') + secret.substr(tail);
}

std::string AsciiUpper(std::string text)
{
    for(char& c : text)
    {
        if(c >= 'a' && c <= 'z')
        {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

std::string LoggedValue(const std::string& value)
{
    std::size_t chars = 0;
    std::size_t cut   = value.size();
    for(std::size_t i = 0; i < value.size(); i++)
    {
        // Continuation bytes belong to the character before them.
        if((static_cast<unsigned char>(value[i]) & 0xC0) == 0x80)
        {
            continue;
        }
        if(chars == LOGGED_VALUE_MAX_CHARS)
        {
            cut = i;
        }
        chars++;
    }
    if(chars <= LOGGED_VALUE_MAX_CHARS)
    {
        return value;
    }
    return value.substr(0, cut) + "... (" + std::to_string(chars) + " characters)";
}
