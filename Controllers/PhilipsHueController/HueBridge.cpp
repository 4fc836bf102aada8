#include "HueBridge.h"

#include "Clock.h"
#include "Controllers/Common/LampHttp.h"
#include "JsonText.h"
#include "StringUtils.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include <unistd.h>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace
{
constexpr uint16_t DEFAULT_PORT           = 80;
constexpr int      CONNECT_TIMEOUT_S      = 2;
constexpr int      READ_TIMEOUT_S         = 5;
// A bridge's whole state is some tens of kilobytes; a reply past this is no bridge's.
constexpr size_t   MAX_REPLY_BYTES        = 4 * 1024 * 1024;
// An address that is no host is named in part only.
constexpr size_t   MAX_LOGGED_ADDRESS_CHARS = 253;
constexpr int      PAIRING_TIME_S         = 30;
constexpr int      PAIRING_PAUSE_MS       = 1000;
constexpr int      ERROR_UNAUTHORISED     = 1;
constexpr int      ERROR_LINK_BUTTON      = 101;
// The bridge takes a device part of at most 19 characters in "app#device".
constexpr size_t   MAX_DEVICE_NAME_CHARS  = 19;
constexpr unsigned MAX_BRIGHTNESS         = 254;
// Lights and groups kept from one state; a bridge holds at most 63 lights.
constexpr size_t   MAX_ENTRIES            = 1024;
constexpr size_t   MAX_GROUP_LIGHTS       = 256;

std::atomic<uint16_t> bridge_port{DEFAULT_PORT};

std::string Text(const json& object, const char* key)
{
    const json* value = JsonMember(object, key);
    return value && value->is_string() ? value->get<std::string>() : std::string();
}

// The first "error" of a reply array: its type and description.
std::optional<HueError> ReplyError(const json& reply)
{
    if(!reply.is_array())
    {
        return std::nullopt;
    }
    for(const json& item : reply)
    {
        const json* error = JsonMember(item, "error");
        if(error)
        {
            int         type        = JsonGetInt(*error, "type", 0);
            std::string description = JsonGetString(*error, "description", "no description", false);
            return HueError("bridge error " + std::to_string(type) + ": " + description, type);
        }
    }
    return std::nullopt;
}

json ParseReply(const std::string& body)
{
    std::string reason;
    json        reply = ParseJsonText(body, &reason);
    if(reply.is_discarded())
    {
        throw HueError("the bridge's reply is no JSON: " + reason);
    }
    return reply;
}

// Ids are numbers in text; "10" comes after "2", anything else after them.
bool IdBefore(const std::string& a, const std::string& b)
{
    auto number = [](const std::string& id) -> std::optional<unsigned long long> {
        if(id.empty() || id.size() > 18 || !std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; }))
        {
            return std::nullopt;
        }
        return std::stoull(id);
    };
    std::optional<unsigned long long> na = number(a);
    std::optional<unsigned long long> nb = number(b);
    if(na && nb)
    {
        return *na != *nb ? *na < *nb : a < b;
    }
    if(na || nb)
    {
        return na.has_value();
    }
    return a < b;
}

std::optional<HueGamut> ReadGamut(const json& light)
{
    const json* caps    = JsonMember(light, "capabilities");
    const json* control = caps ? JsonMember(*caps, "control") : nullptr;
    const json* corners = control ? JsonMember(*control, "colorgamut") : nullptr;
    if(!corners || !corners->is_array() || corners->size() != 3)
    {
        return std::nullopt;
    }
    HueGamut gamut;
    for(size_t i = 0; i < 3; i++)
    {
        const json& corner = (*corners)[i];
        if(!corner.is_array() || corner.size() != 2 || !corner[0].is_number() || !corner[1].is_number())
        {
            return std::nullopt;
        }
        gamut[i] = {corner[0].get<double>(), corner[1].get<double>()};
        if(!std::isfinite(gamut[i].x) || !std::isfinite(gamut[i].y))
        {
            return std::nullopt;
        }
    }
    return gamut;
}

HueLight ReadLight(const std::string& id, const json& value)
{
    HueLight light;
    light.id           = id;
    light.type         = Text(value, "type");
    light.manufacturer = Text(value, "manufacturername");
    light.model_id     = Text(value, "modelid");
    light.unique_id    = Text(value, "uniqueid");
    light.version      = Text(value, "swversion");
    const json* state  = JsonMember(value, "state");
    light.has_xy       = state && JsonMember(*state, "xy") != nullptr;
    light.gamut        = ReadGamut(value);
    return light;
}

HueGroup ReadGroup(const std::string& id, const json& value)
{
    HueGroup group;
    group.id           = id;
    group.type         = Text(value, "type");
    group.name         = Text(value, "name");
    const json* lights = JsonMember(value, "lights");
    if(lights && lights->is_array())
    {
        for(const json& light : *lights)
        {
            if(group.lights.size() == MAX_GROUP_LIGHTS)
            {
                break;
            }
            group.lights.push_back(light.is_string() ? light.get<std::string>() : std::string());
        }
    }
    return group;
}

// The entries of an object member keyed by id, in numeric id order.
template <class Entry, class Reader>
std::vector<Entry> ReadEntries(const json& state, const char* key, Reader read)
{
    std::vector<Entry> entries;
    const json*        list = JsonMember(state, key);
    if(list && list->is_object())
    {
        for(auto it = list->begin(); it != list->end() && entries.size() < MAX_ENTRIES; ++it)
        {
            entries.push_back(read(it.key(), it.value()));
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return IdBefore(a.id, b.id); });
    return entries;
}

double Cross(const HueXY& a, const HueXY& b) { return a.x * b.y - a.y * b.x; }
HueXY  Minus(const HueXY& a, const HueXY& b) { return {a.x - b.x, a.y - b.y}; }

bool InGamut(const HueXY& p, const HueGamut& g)
{
    double d1 = Cross(Minus(g[1], g[0]), Minus(p, g[0]));
    double d2 = Cross(Minus(g[2], g[1]), Minus(p, g[1]));
    double d3 = Cross(Minus(g[0], g[2]), Minus(p, g[2]));
    bool   negative = d1 < 0 || d2 < 0 || d3 < 0;
    bool   positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

HueXY ClosestOnSegment(const HueXY& p, const HueXY& a, const HueXY& b)
{
    HueXY  ab     = Minus(b, a);
    double length = ab.x * ab.x + ab.y * ab.y;
    double t      = length > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length : 0.0;
    t             = std::clamp(t, 0.0, 1.0);
    return {a.x + t * ab.x, a.y + t * ab.y};
}

HueXY IntoGamut(const HueXY& p, const HueGamut& g)
{
    if(InGamut(p, g))
    {
        return p;
    }
    HueXY  best;
    double best_distance = std::numeric_limits<double>::infinity();
    for(size_t i = 0; i < 3; i++)
    {
        HueXY  q        = ClosestOnSegment(p, g[i], g[(i + 1) % 3]);
        double distance = (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
        if(distance < best_distance)
        {
            best          = q;
            best_distance = distance;
        }
    }
    return best;
}

double Linear(uint8_t value)
{
    double c = value / 255.0;
    return c > 0.04045 ? std::pow((c + 0.055) / 1.055, 2.4) : c / 12.92;
}

// User names and ids go into request paths: only letters, digits, '-' and '_'.
const std::string& PathPart(const std::string& text, const char* what)
{
    bool plain = !text.empty() && text.size() <= 128 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
    });
    if(!plain)
    {
        throw HueError(std::string("the ") + what + " is not fit for a request path");
    }
    return text;
}

std::string UserPath(const std::string& username)
{
    return "/api/" + PathPart(username, "user name");
}

std::string LightStatePath(const std::string& username, const HueLight& light)
{
    return UserPath(username) + "/lights/" + PathPart(light.id, "light id") + "/state";
}

std::string DeviceType()
{
    char host[256] = {};
    if(gethostname(host, sizeof(host) - 1) != 0 || host[0] == '\0')
    {
        return "Lumivex#host";
    }
    std::string name(host);
    return "Lumivex#" + name.substr(0, MAX_DEVICE_NAME_CHARS);
}
}

uint16_t HueBridgePort() { return bridge_port.load(); }
void     SetHueBridgePort(uint16_t port) { bridge_port.store(port); }

HueColor HueColorFromRGB(uint8_t red, uint8_t green, uint8_t blue, const std::optional<HueGamut>& gamut)
{
    double r = Linear(red);
    double g = Linear(green);
    double b = Linear(blue);
    double X = r * 0.664511 + g * 0.154324 + b * 0.162028;
    double Y = r * 0.283881 + g * 0.668433 + b * 0.047685;
    double Z = r * 0.000088 + g * 0.072310 + b * 0.986039;
    double sum = X + Y + Z;

    HueColor color;
    color.xy = sum > 0 ? HueXY{X / sum, Y / sum} : HueXY{0.0, 0.0};
    if(gamut)
    {
        color.xy = IntoGamut(color.xy, *gamut);
    }
    unsigned largest = std::max({red, green, blue});
    color.bri        = static_cast<uint8_t>(std::max(1u, (largest * MAX_BRIGHTNESS + 127) / 255));
    return color;
}

bool HueLight::HasColorControl() const
{
    return type == "Extended color light" || type == "Color light" || has_xy;
}

HueBridge::HueBridge(std::string address_in, uint16_t port_in, std::string username_in, std::string clientkey_in)
    : address(std::move(address_in)), port(port_in), username(std::move(username_in)), clientkey(std::move(clientkey_in))
{
}

std::string HueBridge::Call(const char* method, const std::string& path, const std::string& body) const
{
    LampHttpRequest request;
    request.method             = method;
    request.host               = address;
    request.port               = port;
    request.path               = path;
    request.body               = body;
    request.connect_timeout_ms = CONNECT_TIMEOUT_S * 1000;
    request.read_timeout_ms    = READ_TIMEOUT_S * 1000;
    request.max_body_bytes     = MAX_REPLY_BYTES;

    // The path names the user: the failure says what went wrong, never where.
    LampHttpResponse response = LampHttpExchange(request);
    if(response.error == LampHttpError::too_long)
    {
        throw HueError("the bridge's reply is too long");
    }
    if(!response.Ok())
    {
        throw HueError("no answer from the bridge at " + address.substr(0, MAX_LOGGED_ADDRESS_CHARS)
                       + ": " + LampHttpErrorText(response.error));
    }
    if(response.status != 200)
    {
        throw HueError("the bridge answered HTTP " + std::to_string(response.status));
    }
    return std::move(response.body);
}

HueBridge HueBridge::Pair(const std::string& address, uint16_t port)
{
    HueBridge         bridge(address, port, "", "");
    const std::string body = json{{"devicetype", DeviceType()}, {"generateclientkey", true}}.dump();
    Clock::time_point deadline = Clock::Now() + std::chrono::seconds(PAIRING_TIME_S);
    // One try per second of the pairing time, and one at its start.
    for(int attempt = 0; attempt <= PAIRING_TIME_S; attempt++)
    {
        Clock::time_point started = Clock::Now();
        json              reply   = ParseReply(bridge.Call("POST", "/api", body));
        std::optional<HueError> error = ReplyError(reply);
        if(error && error->type != ERROR_LINK_BUTTON)
        {
            throw *error;
        }
        if(!error)
        {
            const json* success = reply.is_array() && !reply.empty() ? JsonMember(reply[0], "success") : nullptr;
            std::string user    = success ? Text(*success, "username") : std::string();
            if(user.empty())
            {
                throw HueError("the bridge gave no user name");
            }
            bridge.username  = user;
            bridge.clientkey = Text(*success, "clientkey");
            return bridge;
        }
        Clock::time_point next = started + std::chrono::milliseconds(PAIRING_PAUSE_MS);
        if(next > deadline)
        {
            break;
        }
        Clock::SleepUntil(next);
    }
    throw HueError("the link button on the bridge was not pressed");
}

void HueBridge::Refresh()
{
    json state = ParseReply(Call("GET", UserPath(username), ""));
    if(std::optional<HueError> error = ReplyError(state))
    {
        throw *error;
    }
    if(!state.is_object())
    {
        throw HueError("the bridge's state is no object");
    }

    std::vector<HueLight> new_lights = ReadEntries<HueLight>(state, "lights", ReadLight);
    std::vector<HueGroup> new_groups = ReadEntries<HueGroup>(state, "groups", ReadGroup);
    lights = std::move(new_lights);
    groups = std::move(new_groups);
}

namespace
{
void ExpectSuccess(const std::string& reply_text)
{
    json reply = ParseReply(reply_text);
    if(std::optional<HueError> error = ReplyError(reply))
    {
        throw *error;
    }
}
}

void HueBridge::SetLightColor(const HueLight& light, uint8_t red, uint8_t green, uint8_t blue) const
{
    HueColor color = HueColorFromRGB(red, green, blue, light.gamut);
    json     body  = {{"bri", color.bri}, {"on", true}, {"transitiontime", 0}, {"xy", {color.xy.x, color.xy.y}}};
    ExpectSuccess(Call("PUT", LightStatePath(username, light), body.dump()));
}

void HueBridge::SetLightOff(const HueLight& light) const
{
    json body = {{"on", false}, {"transitiontime", 0}};
    ExpectSuccess(Call("PUT", LightStatePath(username, light), body.dump()));
}

void HueBridge::SetStreamActive(const std::string& group_id, bool active) const
{
    json body = {{"stream", {{"active", active}}}};
    ExpectSuccess(Call("PUT", UserPath(username) + "/groups/" + PathPart(group_id, "group id"), body.dump()));
}

std::string MaskHueCredentials(const std::string& text, const std::string& username, const std::string& clientkey)
{
    std::string scrubbed = text;
    for(const std::string* secret : {&clientkey, &username})
    {
        if(secret->empty())
        {
            continue;
        }
        std::string mask = MaskSecret(*secret);
        for(size_t at = scrubbed.find(*secret); at != std::string::npos; at = scrubbed.find(*secret, at + mask.size()))
        {
            scrubbed.replace(at, secret->size(), mask);
        }
    }
    return scrubbed;
}
