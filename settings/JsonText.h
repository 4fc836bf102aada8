#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Deepest nesting of arrays and objects any text from outside may hold; real
// files stay below ten levels.
constexpr std::size_t JSON_MAX_DEPTH = 128;

// Longest parser message kept: a message quotes the bad token, which can be
// as long as the text.
constexpr std::size_t JSON_MAX_ERROR_CHARS = 160;

enum class JsonTrailing
{
    Refused, // the whole text is one value
    Ignored, // one value is read; whatever follows it is not examined
};

// The one parser of JSON text read from a file, a device or a peer. The
// parser keeps its own stack, so nesting costs no recursion; a text nested
// deeper than JSON_MAX_DEPTH is malformed. Malformed text yields a discarded
// value (is_discarded()) and, when error is given, a short reason.
nlohmann::json ParseJsonText(std::string_view text, std::string* error = nullptr,
                             JsonTrailing trailing = JsonTrailing::Refused);

// The member `key` of an object, or null when the value is not an object or
// has no such member.
const nlohmann::json* JsonMember(const nlohmann::json& object, std::string_view key);

// The value as one line of JSON text; text that is not valid UTF-8 is
// replaced, never thrown.
std::string JsonCompactText(const nlohmann::json& value);

// The value as text indented by `indent` spaces, as dump() writes it, built
// only up to `max_bytes`: false (and `text` cut short) as soon as it would
// pass them. Throws what dump() throws for text that is not valid UTF-8.
bool JsonIndentedTextWithin(const nlohmann::json& value, int indent, std::size_t max_bytes, std::string& text);

// Readers of one member of an object; none of them throws. A missing member,
// a value that is not an object or a member of another type gives the default.
bool         JsonGetBool(const nlohmann::json& value, std::string key, bool fallback);
// Integers keep their low 32 bits; floating point is truncated toward zero,
// and one outside the 32-bit range (or NaN) reads as INT32_MIN.
std::int32_t JsonGetInt(const nlohmann::json& value, std::string key, std::int32_t fallback);
// The same reading of a value itself; a value that is no number gives the default.
std::int32_t JsonIntValue(const nlohmann::json& value, std::int32_t fallback);
// An empty string gives the default unless allow_empty is set.
std::string  JsonGetString(const nlohmann::json& value, std::string key, std::string fallback, bool allow_empty);

// Parses the whole text strictly (no comments, nothing after the value); on
// success the result replaces output, on failure output is left as it was.
bool TryParseJson(std::string text, nlohmann::json& output);
