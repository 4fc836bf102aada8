#include "ElgatoLightStripController.h"

#include "Clock.h"
#include "Controllers/Common/ElgatoLightRequest.h"
#include "Controllers/Common/LampHttp.h"
#include "JsonText.h"
#include "LogManager.h"
#include "StringUtils.h"

#include <algorithm>
#include <chrono>

#include <nlohmann/json.hpp>

namespace
{
// The body is the sixth line of the reply, counting the status line.
constexpr std::size_t BODY_LINE = 5;

std::string Line(const std::string& text, std::size_t index, bool& found)
{
    std::size_t start = 0;
    for(std::size_t i = 0; i < index; i++)
    {
        std::size_t end = text.find('\n', start);
        if(end == std::string::npos)
        {
            found = false;
            return "";
        }
        start = end + 1;
    }
    found = start < text.size();
    std::size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}
} // namespace

ElgatoLightStripController::ElgatoLightStripController(const std::string& address) : location("IP: " + address)
{
    port.tcp_client(address.c_str(), ELGATO_SERVICE);
    ReadAccessoryInfo();
}

std::string ElgatoLightStripController::AccessoryInfoRequest()
{
    return "GET /elgato/accessory-info HTTP/1.1\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n";
}

std::string ElgatoLightStripController::BuildRequest(int hue, int saturation, int brightness_value)
{
    return ElgatoLightsRequest(
        {{"brightness", brightness_value}, {"hue", hue}, {"on", 1}, {"saturation", saturation}});
}

std::string ElgatoLightStripController::ReadReply(std::chrono::steady_clock::time_point exchange_end)
{
    // The request asks the strip to close when done: read until it does, or
    // until the reply time or the whole exchange's time runs out.
    using steady                      = std::chrono::steady_clock;
    const steady::time_point deadline = std::min(steady::now() + std::chrono::milliseconds(REPLY_TIMEOUT_MS), exchange_end);
    std::string              reply;
    char                     buffer[MAX_REPLY_BYTES];
    while(reply.size() < static_cast<std::size_t>(MAX_REPLY_BYTES))
    {
        const long long left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count();
        if(left <= 0)
        {
            break;
        }
        // A time-out of 0 would wait for ever.
        port.set_receive_timeout(static_cast<int>(left / 1000), static_cast<int>((left % 1000) * 1000));
        const int room  = MAX_REPLY_BYTES - static_cast<int>(reply.size());
        const int count = port.tcp_listen(buffer, room);
        if(count <= 0)
        {
            break;
        }
        reply.append(buffer, static_cast<std::size_t>(std::min(count, room)));
    }
    return reply;
}

void ElgatoLightStripController::ReadAccessoryInfo()
{
    const unsigned int total = LampExchangeDeadlineMs();
    const auto         end   = std::chrono::steady_clock::now() + std::chrono::milliseconds(total);
    if(!port.tcp_client_connect(std::min(ELGATO_CONNECT_TIMEOUT_MS, total)))
    {
        return;
    }
    const std::string request = AccessoryInfoRequest();
    const int         length  = static_cast<int>(request.size()) + 1;
    std::string       reply;
    if(port.tcp_client_write(request.c_str(), length) == length)
    {
        reply = ReadReply(end);
    }
    port.tcp_close();

    bool              found = false;
    const std::string body  = Line(reply, BODY_LINE, found);
    if(!found)
    {
        return;
    }
    nlohmann::json info;
    if(TryParseJson(body, info) && info.is_object())
    {
        firmware_version = JsonGetString(info, "firmwareVersion", "", true);
        serial_number    = JsonGetString(info, "serialNumber", "", true);
        display_name     = JsonGetString(info, "displayName", "", true);
    }
    LOG_DEBUG("[ElgatoLightStrip] [%s]", LoggedValue(body).c_str());
}

void ElgatoLightStripController::SetBrightness(int value)
{
    brightness = (value < 0 || value > MAX_BRIGHTNESS) ? MAX_BRIGHTNESS : value;
}

void ElgatoLightStripController::SetColor(hsv_color color)
{
    Clock::SleepMs(PRE_WAIT_MS);
    SetBrightness(brightness);
    const int hue        = (color.hue < 0 || color.hue > 360) ? 360 : color.hue;
    const int saturation = std::min<int>(color.saturation, 100);
    SendElgatoRequest(port, BuildRequest(hue, saturation, brightness));
}
