#include "KasaSmartController.h"

#include "Clock.h"
#include "HsvColor.h"
#include "Controllers/Common/SettingsEntry.h"
#include "JsonText.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace
{
constexpr uint8_t SCRAMBLE_KEY_START = 0xAB;

const char* const SYSINFO_COMMAND = "{\"system\": {\"get_sysinfo\": {}}}";

const char* const BULB_COLOR =
    "{\"smartlife.iot.smartbulb.lightingservice\": {\"transition_light_state\": {\"transition_period\": 0, "
    "\"on_off\":1, \"mode\":\"normal\", \"hue\": %u, \"saturation\": %u, \"brightness\": %u, \"color_temp\": 0}}}";
const char* const STRIP_COLOR =
    "{\"smartlife.iot.lightStrip\": {\"set_light_state\": {\"transition\": 0, \"on_off\":1, \"mode\":\"normal\", "
    "\"hue\": %u, \"saturation\": %u, \"brightness\": %u, \"color_temp\": 0}}}";
const char* const BULB_OFF =
    "{\"smartlife.iot.smartbulb.lightingservice\": {\"transition_light_state\": {\"transition_period\": 0, "
    "\"on_off\":0, \"mode\":\"normal\"}}}";
const char* const STRIP_OFF =
    "{\"smartlife.iot.lightStrip\": {\"set_light_state\": {\"transition\": 0, \"on_off\":0, \"mode\":\"normal\"}}}";

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

unsigned int RemainingMs(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::Now());
    return left.count() > 0 ? static_cast<unsigned int>(left.count()) : 0;
}
}

KasaSmartController::KasaSmartController(const std::string& ip, const std::string& name_in)
    : name(name_in), location("IP: " + ip)
{
    port.tcp_client(ip.c_str(), PORT);
}

KasaSmartController::~KasaSmartController()
{
    port.tcp_close();
}

std::string KasaSmartController::Frame(const std::string& plain)
{
    std::string frame(4, '\0');
    uint32_t    length = static_cast<uint32_t>(plain.size());
    frame[0]           = static_cast<char>(length >> 24);
    frame[1]           = static_cast<char>(length >> 16);
    frame[2]           = static_cast<char>(length >> 8);
    frame[3]           = static_cast<char>(length);
    uint8_t key        = SCRAMBLE_KEY_START;
    for(char c : plain)
    {
        key = static_cast<uint8_t>(static_cast<uint8_t>(c) ^ key);
        frame.push_back(static_cast<char>(key));
    }
    return frame;
}

std::string KasaSmartController::Unscramble(const char* bytes, std::size_t length)
{
    std::string plain;
    plain.reserve(length);
    uint8_t key = SCRAMBLE_KEY_START;
    for(std::size_t i = 0; i < length; i++)
    {
        uint8_t received = static_cast<uint8_t>(bytes[i]);
        plain.push_back(static_cast<char>(received ^ key));
        key = received;
    }
    return plain;
}

std::optional<std::string> KasaSmartController::SendCommand(const std::string& command)
{
    std::string frame = Frame(command);
    if(port.tcp_client_write(frame.data(), static_cast<int>(frame.size())) != static_cast<int>(frame.size()))
    {
        return std::nullopt;
    }
    // One deadline for the whole reply: header and payload.
    Clock::time_point deadline = Clock::Now() + std::chrono::milliseconds(REPLY_TIMEOUT_MS);
    char header[4];
    if(port.tcp_read_exact(header, 4, REPLY_TIMEOUT_MS).status != net_read_status::complete)
    {
        return std::nullopt;
    }
    uint32_t length = (static_cast<uint32_t>(static_cast<uint8_t>(header[0])) << 24)
                    | (static_cast<uint32_t>(static_cast<uint8_t>(header[1])) << 16)
                    | (static_cast<uint32_t>(static_cast<uint8_t>(header[2])) << 8)
                    | static_cast<uint32_t>(static_cast<uint8_t>(header[3]));
    if(length > MAX_REPLY_BYTES)
    {
        return std::nullopt;
    }
    std::string payload(length, '\0');
    if(length > 0
       && port.tcp_read_exact(payload.data(), static_cast<int>(length), RemainingMs(deadline)).status
              != net_read_status::complete)
    {
        return std::nullopt;
    }
    return Unscramble(payload.data(), payload.size());
}

bool KasaSmartController::Initialize(const std::string& place)
{
    valid              = false;
    failed_connections = 0;
    while(!port.tcp_client_connect(CONNECT_TIMEOUT_MS))
    {
        if(failed_connections == MAX_FAILED_CONNECTIONS)
        {
            return false;
        }
        failed_connections++;
    }
    std::optional<std::string> reply = SendCommand(SYSINFO_COMMAND);
    port.tcp_close();
    json parsed;
    if(!reply || reply->empty() || !TryParseJson(*reply, parsed))
    {
        return false;
    }
    const std::string where = (place.empty() ? location : place) + ", sysinfo reply";
    SettingsEntry     reply_entry("KasaSmart", where, parsed);
    SettingsEntry     system("KasaSmart", where, reply_entry.RequiredObject("system"));
    if(reply_entry.Skipped())
    {
        return false;
    }
    SettingsEntry info("KasaSmart", where, system.RequiredObject("get_sysinfo"));
    if(system.Skipped())
    {
        return false;
    }
    const char* kind_key = info.Has("type") ? "type" : "mic_type";
    if(!info.Has(kind_key))
    {
        return false;
    }
    std::string kind = info.Text(kind_key, "", WrongType::SkipEntry);
    if(info.Skipped())
    {
        return false;
    }
    kind = Lower(kind);
    if(kind.size() < 9 || kind.find("smartbulb") == std::string::npos)
    {
        return false;
    }
    const json& fields = info.Value();
    if(fields.contains("is_color") && !(fields["is_color"].is_number() && fields["is_color"] == 1))
    {
        return false;
    }
    if(!info.Has("model"))
    {
        return false;
    }
    std::string model_text = info.Text("model", "", WrongType::SkipEntry);
    std::string version    = info.RequiredText("sw_ver");
    std::string id         = info.RequiredText("deviceId");
    if(info.Skipped())
    {
        return false;
    }
    if(model_text.find("KL420") != std::string::npos)
    {
        model_class = KASA_SMART_MODEL_KL420;
    }
    else if(model_text.find("KL4") != std::string::npos)
    {
        model_class = KASA_SMART_MODEL_KL4;
    }
    else
    {
        model_class = KASA_SMART_MODEL_BULB;
    }
    sw_ver    = version;
    model     = model_text;
    device_id = id;
    valid     = true;
    return true;
}

bool KasaSmartController::Connect()
{
    if(port.connected || port.tcp_client_connect(CONNECT_TIMEOUT_MS))
    {
        return true;
    }
    failed_connections++;
    if(failed_connections >= MAX_FAILED_CONNECTIONS)
    {
        valid = false;
        return false;
    }
    // Below the limit the request carries on and fails on the closed socket.
    return true;
}

void KasaSmartController::Exchange(const std::string& command)
{
    SendCommand(command);
    port.tcp_close();
}

void KasaSmartController::SetColor(uint8_t red, uint8_t green, uint8_t blue, device_type type)
{
    if(!valid)
    {
        return;
    }
    hsv_color hsv = rgb_to_hsv(ToRGBColor(red, green, blue));
    unsigned  hue = hsv.hue < 0 ? 0u : static_cast<unsigned>(hsv.hue);
    if(!Connect())
    {
        return;
    }
    unsigned saturation = hsv.saturation * 100u / 255u;
    unsigned brightness = hsv.value * 100u / 255u;
    if(saturation == 0 && brightness == 0)
    {
        TurnOff(type);
        return;
    }
    char command[320];
    std::snprintf(command, sizeof(command), type == DEVICE_TYPE_LEDSTRIP ? STRIP_COLOR : BULB_COLOR, hue, saturation,
                  brightness);
    Exchange(command);
}

void KasaSmartController::TurnOff(device_type type)
{
    if(!valid)
    {
        return;
    }
    if(!Connect())
    {
        return;
    }
    Exchange(type == DEVICE_TYPE_LEDSTRIP ? STRIP_OFF : BULB_OFF);
}

void KasaSmartController::SendRawCommand(const std::string& command)
{
    if(!valid || !Connect())
    {
        return;
    }
    Exchange(command);
}
