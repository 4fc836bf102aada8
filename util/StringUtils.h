#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Text helpers shared by the whole program. They keep no state and take no
// locks. On Linux wchar_t is 32 bits wide and holds UTF-32; the conversions
// below treat it that way. Input that cannot be represented raises
// std::range_error("bad conversion").

std::string  WideToUTF8(const std::wstring& wide);
std::string  WideCStringToUTF8(const wchar_t* wide);
std::wstring UTF8ToWide(const std::string& utf8);
std::string  UTF16ToUTF8(const std::u16string& utf16);

// Drops every NUL character at the end; NULs inside the string stay.
std::string StripTrailingNulls(std::string text);

// The low byte of each unit, up to and including the first unit whose low
// byte is 0. The result is allocated with malloc; the caller frees it.
char* NarrowUTF16LowBytes(const char16_t* text);
char* NarrowUTF16LowBytes(const wchar_t* text);

// A form of a profile name that is safe as a file name.
std::string RemoveControlCharacters(const std::string& text);

// The text with ASCII letters a-z turned upper case; other bytes stay.
std::string AsciiUpper(std::string text);

// Upper-case hexadecimal digits without prefix or leading zeros.
std::string ToHexString(uint32_t value);

// A secret (token, key, user name) as logs and pages show it: stars, then at
// most its last four characters, fewer for a short secret and none below
// eight. At most 16 stars, so a long secret does not fill a log line.
std::string MaskSecret(const std::string& secret);

// Longest part of a settings or peer value a log line shows.
constexpr std::size_t LOGGED_VALUE_MAX_CHARS = 200;

// A value as a log line shows it: whole up to LOGGED_VALUE_MAX_CHARS
// characters (UTF-8 sequences count once), else its first ones followed by
// "... (N characters)" with the whole length.
std::string LoggedValue(const std::string& value);
