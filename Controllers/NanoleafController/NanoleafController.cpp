/*
 * Talks to a Nanoleaf device over HTTP for pairing, device information, effects and brightness,
 * and over UDP for live colours. Pairing yields the token that later requests carry in their path.
 * The constructor reads the device information and throws if a required part is missing, so an
 * existing object has its panel list and model. Live colours need StartExternalControl() first: it
 * opens the stream, and UpdateLEDs() sends nothing until then. The model decides the stream
 * version, and with it both the handshake and the frame layout.
 */
#include "NanoleafController.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "Controllers/Common/LampDevices.h"
#include "Controllers/Common/LampHttp.h"
#include "JsonText.h"
#include "LogManager.h"
#include "StringUtils.h"

#include <algorithm>

using nlohmann::json;

namespace
{
// The pairing answer is a short JSON object; the device information grows
// with the panels.
constexpr std::size_t NANOLEAF_MAX_PAIR_ANSWER_BYTES = 64 * 1024;
constexpr std::size_t NANOLEAF_MAX_ANSWER_BYTES      = 4 * 1024 * 1024;
// A location that is no host may be long: the log line shows its start.
constexpr std::size_t MAX_LOGGED_URL_CHARS = 300;

// SplitLocation() undoes this: "::1" and 80 become "::1:80", which splits at the last colon into
// the same two parts.
std::string Location(const std::string& address, int port)
{
    return address + ":" + std::to_string(port);
}

// Status 0 stands for no usable answer, whether the request was refused here or the exchange
// failed.
struct Answer
{
    int         status = 0;
    std::string body;
};

// The host and port of "address:port"; the port after the last colon, so
// that an IPv6 address keeps its own.
bool SplitLocation(const std::string& location, std::string& host, uint16_t& port)
{
    const std::size_t colon = location.rfind(':');
    // The difference counts the colon too, so more than 6 means over five digits. The limit also
    // keeps std::stol below from overflowing.
    if(colon == std::string::npos || colon + 1 == location.size() || location.size() - colon > 6)
    {
        return false;
    }
    const std::string digits = location.substr(colon + 1);
    // Checked by hand because std::stol would accept a sign or leading spaces and ignore trailing
    // letters.
    if(!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    {
        return false;
    }
    const long number = std::stol(digits);
    // Five digits can still be 99999, which the cast to 16 bits would silently change to another
    // port.
    if(number < 1 || number > 65535)
    {
        return false;
    }
    host = location.substr(0, colon);
    port = static_cast<uint16_t>(number);
    return true;
}

// One request on a fresh connection. A longer answer than `limit` is cut
// off and counts as no answer. The path is never logged: it may hold the
// token. A location or path with a control character or a space would split
// the request: nothing is sent.
Answer Send(const std::string& method, const std::string& location, const std::string& path, const json* request,
            std::size_t limit)
{
    Answer            answer;
    const std::string url = "http://" + location;
    LampHttpRequest   http;
    // SplitLocation() also fills in the host and port here, so it is more than a test; the rest of
    // the request relies on it having run.
    if(!FitsInRequestLine(location) || !FitsInRequestLine(path) || !SplitLocation(location, http.host, http.port)
       || (method != "GET" && method != "PUT" && method != "DELETE" && method != "POST"))
    {
        // The location may be what failed the check, so control characters are removed before it
        // reaches the log.
        LOG_DEBUG("[Nanoleaf] HTTP %i:Could not %s from %s", 0, method.c_str(),
                  RemoveControlCharacters(url.substr(0, MAX_LOGGED_URL_CHARS)).c_str());
        return answer;
    }
    http.method             = method;
    http.path               = path;
    http.connect_timeout_ms = NANOLEAF_HTTP_TIMEOUT_MS;
    http.read_timeout_ms    = NANOLEAF_HTTP_TIMEOUT_MS;
    http.max_body_bytes     = limit;
    // Only PUT carries a body; a request passed with another method is ignored.
    if(method == "PUT" && request)
    {
        http.body = request->dump();
    }
    LampHttpResponse result = LampHttpExchange(http);
    // A failed exchange is reduced to status 0 even if a status line had arrived, so callers need
    // to test the status alone.
    answer.status           = result.Ok() ? result.status : 0;
    answer.body             = std::move(result.body);
    if(answer.status < 200 || answer.status > 299)
    {
        LOG_DEBUG("[Nanoleaf] HTTP %i:Could not %s from %s", answer.status, method.c_str(),
                  url.substr(0, MAX_LOGGED_URL_CHARS).c_str());
    }
    return answer;
}

// Returns a reference into `object`, which must outlive it; that lets calls be nested to walk down
// the tree. The check comes first because a const json object must not be indexed with a key it
// lacks.
const json& Member(const json& object, const char* key)
{
    if(!object.is_object() || !object.contains(key))
    {
        throw std::runtime_error(std::string("Nanoleaf device information lacks ") + key);
    }
    return object[key];
}

std::string Text(const json& object, const char* key)
{
    const json& value = Member(object, key);
    if(!value.is_string())
    {
        throw std::runtime_error(std::string("Nanoleaf device information: ") + key + " is no text");
    }
    return value.get<std::string>();
}

int32_t Number(const json& object, const char* key)
{
    const json& value = Member(object, key);
    if(!value.is_number())
    {
        throw std::runtime_error(std::string("Nanoleaf device information: ") + key + " is no number");
    }
    return JsonIntValue(value, 0);
}
} // namespace

int NanoleafController::APIRequest(const std::string& method, const std::string& location, const std::string& path,
                                   const json* request, json* reply)
{
    Answer answer = Send(method, location, path, request, NANOLEAF_MAX_ANSWER_BYTES);
    if(answer.status >= 200 && answer.status <= 299 && reply)
    {
        // The parse result is not reported: a 2xx status does not prove that `reply` holds the
        // expected members, so callers check them.
        TryParseJson(answer.body, *reply);
    }
    return answer.status;
}

std::string NanoleafController::Pair(const std::string& address, int port)
{
    // Uses Send() directly to apply the smaller answer limit. The path holds no token yet, as this
    // request is what obtains one.
    Answer answer = Send("POST", Location(address, port), "/api/v1/new", nullptr, NANOLEAF_MAX_PAIR_ANSWER_BYTES);
    if(answer.status != 200)
    {
        throw std::runtime_error("Nanoleaf pairing refused");
    }
    json body = ParseJsonText(answer.body);
    if(!body.is_object() || !body.contains("auth_token") || !body["auth_token"].is_string())
    {
        throw std::runtime_error("Nanoleaf pairing answer holds no token");
    }
    return body["auth_token"].get<std::string>();
}

void NanoleafController::Unpair(const std::string& address, int port, const std::string& token)
{
    APIRequest("DELETE", Location(address, port), "/api/v1/" + token, nullptr, nullptr);
}

NanoleafController::NanoleafController(const std::string& ip_in, int port_in, const std::string& auth_token_in)
    : ip(ip_in), port(port_in), location(Location(ip_in, port_in)), auth_token(auth_token_in)
{
    json info;
    // Only 200 will do here, as everything below depends on the body.
    if(APIRequest("GET", location, ApiPath(), nullptr, &info) != 200)
    {
        throw std::runtime_error("Nanoleaf device information could not be read");
    }
    name             = Text(info, "name");
    serial           = Text(info, "serialNo");
    manufacturer     = Text(info, "manufacturer");
    firmware_version = Text(info, "firmwareVersion");
    model            = Text(info, "model");
    brightness       = Number(Member(Member(info, "state"), "brightness"), "value");

    const json& effect_info = Member(info, "effects");
    selected_effect         = Text(effect_info, "select");
    // The list of effects is optional, unlike the selected effect above; but if present it must be
    // an array of strings.
    if(effect_info.contains("effectsList"))
    {
        const json& list = effect_info["effectsList"];
        if(!list.is_array())
        {
            throw std::runtime_error("Nanoleaf device information: effectsList is no list");
        }
        for(const json& effect : list)
        {
            if(!effect.is_string())
            {
                throw std::runtime_error("Nanoleaf device information: an effect is no text");
            }
            effects.push_back(effect.get<std::string>());
        }
    }

    const json& positions = Member(Member(Member(info, "panelLayout"), "layout"), "positionData");
    if(!positions.is_array())
    {
        throw std::runtime_error("Nanoleaf device information: positionData is no list");
    }
    for(const json& position : positions)
    {
        // Panels past the limit are left out without an error. The order kept here is the colour
        // order: colour i belongs to panel_ids[i].
        if(panel_ids.size() == NANOLEAF_MAX_PANELS)
        {
            break;
        }
        panel_ids.push_back(Number(position, "panelId"));
    }
}

// 0 means that no stream format is known for the model; StartExternalControl() and UpdateLEDs()
// then do nothing.
int NanoleafController::StreamVersion(const std::string& model_name)
{
    if(model_name == "NL22")
    {
        return 1;
    }
    if(model_name == "NL29" || model_name == "NL42" || model_name == "NL59" || model_name == "NL69")
    {
        return 2;
    }
    return 0;
}

// Version 1 has a one-byte count and 7 bytes per panel, version 2 a two-byte count and 8 bytes per
// panel, high byte first. Three panels thus take 1 + 21 = 22 or 2 + 24 = 26 bytes.
std::string NanoleafController::Frame(int version, const std::vector<int32_t>& ids, const std::vector<rgb_color>& colors)
{
    std::string frame;
    const std::size_t count = std::min(ids.size(), NANOLEAF_MAX_PANELS);
    if(version == 1)
    {
        frame.push_back(static_cast<char>(count & 0xff));
    }
    else
    {
        frame.push_back(static_cast<char>((count >> 8) & 0xff));
        frame.push_back(static_cast<char>(count & 0xff));
    }
    for(std::size_t i = 0; i < count; i++)
    {
        // Panels without a colour go black, so the record count always matches the header.
        const rgb_color color = i < colors.size() ? colors[i] : 0;
        const uint32_t  id    = static_cast<uint32_t>(ids[i]);
        if(version == 1)
        {
            frame.push_back(static_cast<char>(id & 0xff));
            frame.push_back(1);
        }
        else
        {
            // Panel 300 is 0x012C and goes out as 0x01 0x2C.
            frame.push_back(static_cast<char>((id >> 8) & 0xff));
            frame.push_back(static_cast<char>(id & 0xff));
        }
        frame.push_back(static_cast<char>(RGBGetRValue(color)));
        frame.push_back(static_cast<char>(RGBGetGValue(color)));
        frame.push_back(static_cast<char>(RGBGetBValue(color)));
        frame.append(version == 1 ? 2 : 3, '\0');
    }
    return frame;
}

void NanoleafController::SelectEffect(const std::string& effect)
{
    json request = {{"select", effect}};
    const int status = APIRequest("PUT", location, ApiPath("/effects"), &request, nullptr);
    // Remembered only once the device has accepted it, so a refused request leaves the old
    // selection in place.
    if(status >= 200 && status <= 299)
    {
        selected_effect = effect;
    }
}

void NanoleafController::SetBrightness(int value)
{
    json request = {{"brightness", {{"value", value}}}};
    const int status = APIRequest("PUT", location, ApiPath("/state"), &request, nullptr);
    // As with effects, the stored value changes only on success.
    if(status >= 200 && status <= 299)
    {
        brightness = value;
    }
}

void NanoleafController::StartExternalControl()
{
    const int version = StreamVersion(model);
    if(version == 0)
    {
        return;
    }
    json request = {{"write", {{"command", "display"}, {"animType", "extControl"},
                               {"extControlVersion", version == 1 ? "v1" : "v2"}}}};
    json reply;
    // The answer matters only for version 1, where the device names the address and port to stream
    // to. Version 2 streams to the known address on a fixed port.
    const int status = APIRequest("PUT", location, ApiPath("/effects"), &request, version == 1 ? &reply : nullptr);
    if(status < 200 || status > 299)
    {
        return;
    }
    if(version == 1)
    {
        const json* address = JsonMember(reply, "streamControlIpAddr");
        const json* service = JsonMember(reply, "streamControlPort");
        if(!address || !address->is_string() || !service || !service->is_number())
        {
            return;
        }
        // The fallback of -1 lies outside the range tested next, so a number that cannot be
        // converted is turned down too.
        const int32_t stream_port = JsonIntValue(*service, -1);
        if(stream_port < 0 || stream_port > 65535)
        {
            return;
        }
        stream_open = stream.udp_client(address->get<std::string>().c_str(), std::to_string(stream_port).c_str());
    }
    else
    {
        stream_open = stream.udp_client(ip.c_str(), NANOLEAF_V2_STREAM_SERVICE);
    }
    selected_effect = NANOLEAF_DYNAMIC_EFFECT;
}

void NanoleafController::UpdateLEDs(const std::vector<rgb_color>& colors)
{
    const int version = StreamVersion(model);
    // Without an open stream there is nowhere to send to, so the colours are dropped.
    if(version == 0 || !stream_open)
    {
        return;
    }
    const std::string frame = Frame(version, panel_ids, colors);
    // UDP gives no acknowledgement: a lost frame goes unnoticed, and the panels keep their colours
    // until a later one arrives.
    stream.udp_write(frame.data(), static_cast<int>(frame.size()));
}
