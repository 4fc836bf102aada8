/*
 * Parses, prints and reads JSON with bounds on nesting, error length and output size. Parsing
 * feeds the library's events through a depth counter into its document builder, and failure comes
 * back as a discarded value instead of an exception. The member readers share one lookup that
 * yields null for a missing member or a non-object, which they turn into the caller's fallback.
 */
#include "JsonText.h"

#include <algorithm>
#include <memory>
#include <utility>

using json = nlohmann::json;

namespace
{

// The library's document builder with a depth count in front of it.
class DepthLimitedBuilder
{
public:
    // False turns the builder's exceptions off, so a syntax error ends the parse through a false
    // return.
    explicit DepthLimitedBuilder(json& root) : builder(root, false) {}

    bool null() { return builder.null(); }
    bool boolean(bool value) { return builder.boolean(value); }
    bool number_integer(json::number_integer_t value) { return builder.number_integer(value); }
    bool number_unsigned(json::number_unsigned_t value) { return builder.number_unsigned(value); }
    bool number_float(json::number_float_t value, const json::string_t& text) { return builder.number_float(value, text); }
    bool string(json::string_t& value) { return builder.string(value); }
    bool binary(json::binary_t& value) { return builder.binary(value); }
    bool key(json::string_t& value) { return builder.key(value); }

    // The depth check runs first, so a level too many is refused before the builder creates
    // anything for it.
    bool start_object(std::size_t count) { return Enter() && builder.start_object(count); }
    bool start_array(std::size_t count) { return Enter() && builder.start_array(count); }
    bool end_object()
    {
        depth--;
        return builder.end_object();
    }
    bool end_array()
    {
        depth--;
        return builder.end_array();
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e)
    {
        // Kept here because the builder's own handler only marks the failure and returns false.
        message = e.what();
        return builder.parse_error(0, "", e);
    }

    std::string message;

private:
    bool Enter()
    {
        // The 128th open level passes and the 129th fails. Returning false stops the parser
        // without a parse_error call, so the message set here survives.
        if(++depth > JSON_MAX_DEPTH)
        {
            message = "nested deeper than " + std::to_string(JSON_MAX_DEPTH) + " levels";
            return false;
        }
        return true;
    }

    nlohmann::detail::json_sax_dom_parser<json> builder;
    std::size_t                                 depth = 0;
};

std::string Shortened(std::string text)
{
    if(text.size() > JSON_MAX_ERROR_CHARS)
    {
        std::size_t cut = JSON_MAX_ERROR_CHARS;
        // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back to its
        // first byte. With a three-byte character at 159 to 161, the cut goes from 160 to 159 and
        // drops it whole.
        while(cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        {
            cut--;
        }
        text.resize(cut);
        text += "...";
    }
    return text;
}

}

json ParseJsonText(std::string_view text, std::string* error, JsonTrailing trailing)
{
    json                result;
    DepthLimitedBuilder builder(result);
    bool                ok = json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json,
                                             trailing == JsonTrailing::Refused);
    if(ok)
    {
        return result;
    }
    if(error)
    {
        *error = Shortened(builder.message.empty() ? std::string("malformed JSON") : std::move(builder.message));
    }
    // Discarded differs from null, which is what the valid text "null" parses to.
    return json(json::value_t::discarded);
}

const json* JsonMember(const json& object, std::string_view key)
{
    if(!object.is_object())
    {
        return nullptr;
    }
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::string JsonCompactText(const json& value)
{
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

namespace
{
// A type of its own, so the catch below takes only the bound being hit and lets the serializer's
// errors through.
struct TextTooLong
{
};

// Appends to a string and gives up once it would pass its bound.
class BoundedTextOutput : public nlohmann::detail::output_adapter_protocol<char>
{
public:
    BoundedTextOutput(std::string& text, std::size_t max_bytes) : text(text), max_bytes(max_bytes) {}

    void write_character(char c) override { write_characters(&c, 1); }
    void write_characters(const char* s, std::size_t length) override
    {
        // The subtraction cannot wrap: text starts empty and never grows past max_bytes. A piece
        // that does not fit is left out whole.
        if(length > max_bytes - text.size())
        {
            throw TextTooLong{};
        }
        text.append(s, length);
    }

private:
    std::string&      text;
    const std::size_t max_bytes;
};
}

bool JsonIndentedTextWithin(const json& value, int indent, std::size_t max_bytes, std::string& text)
{
    text.clear();
    nlohmann::detail::serializer<json> writer(std::make_shared<BoundedTextOutput>(text, max_bytes), ' ');
    try
    {
        // A negative indent gives compact output; max() keeps it from becoming a huge unsigned
        // width.
        writer.dump(value, indent >= 0, false, static_cast<unsigned int>(std::max(indent, 0)));
    }
    catch(const TextTooLong&)
    {
        return false;
    }
    return true;
}

bool JsonGetBool(const json& value, std::string key, bool fallback)
{
    const json* member = JsonMember(value, key);
    return member && member->is_boolean() ? member->get<bool>() : fallback;
}

std::int32_t JsonGetInt(const json& value, std::string key, std::int32_t fallback)
{
    const json* member = JsonMember(value, key);
    return member ? JsonIntValue(*member, fallback) : fallback;
}

std::int32_t JsonIntValue(const json& value, std::int32_t fallback)
{
    switch(value.type())
    {
    case json::value_t::number_integer:
        // Going through uint32_t keeps the low 32 bits: 4294967297 reads as 1, and 4294967295 as
        // -1.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value.get<json::number_integer_t>()));
    case json::value_t::number_unsigned:
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value.get<json::number_unsigned_t>()));
    case json::value_t::number_float:
    {
        double number = value.get<double>();
        // NaN fails both comparisons.
        if(number > -2147483649.0 && number < 2147483648.0)
        {
            return static_cast<std::int32_t>(number);
        }
        return INT32_MIN;
    }
    default:
        return fallback;
    }
}

std::string JsonGetString(const json& value, std::string key, std::string fallback, bool allow_empty)
{
    const json* member = JsonMember(value, key);
    if(!member || !member->is_string())
    {
        return fallback;
    }
    // A reference avoids a copy until the text is known to be returned.
    const std::string& text = member->get_ref<const std::string&>();
    if(text.empty() && !allow_empty)
    {
        return fallback;
    }
    return text;
}

bool TryParseJson(std::string text, json& output)
{
    try
    {
        // Parsed into a local and swapped in only on success, so output keeps its old value on
        // failure.
        json parsed = ParseJsonText(text, nullptr, JsonTrailing::Refused);
        if(parsed.is_discarded())
        {
            return false;
        }
        output.swap(parsed);
        return true;
    }
    catch(...)
    {
        return false;
    }
}
