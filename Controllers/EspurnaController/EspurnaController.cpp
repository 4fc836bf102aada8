#include "EspurnaController.h"

#include "Controllers/Common/LampDevices.h"
#include "LogManager.h"
#include "StringUtils.h"

#include <cstdio>

namespace
{
bool Unreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}
} // namespace

std::string PercentEncode(const std::string& text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string       out;
    for(unsigned char c : text)
    {
        if(Unreserved(c))
        {
            out.push_back(static_cast<char>(c));
        }
        else
        {
            out.push_back('%');
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 0x0f]);
        }
    }
    return out;
}

EspurnaController::EspurnaController(const std::string& address_in, const std::string& port_in,
                                     const std::string& api_key_in)
    : address(address_in), port_text(port_in), api_key(api_key_in)
{
    sendable = FitsInRequestLine(address);
    if(!sendable)
    {
        LOG_WARNING("[Espurna] The address \"%s\" holds a control character or a space: nothing is sent to it",
                    LoggedValue(RemoveControlCharacters(address)).c_str());
        return;
    }
    port.tcp_client(address.c_str(), port_text.c_str());
}

std::string EspurnaController::BuildRequest(rgb_color color) const
{
    if(!sendable)
    {
        return "";
    }
    char value[8];
    std::snprintf(value, sizeof(value), "%02X%02X%02X", RGBGetRValue(color), RGBGetGValue(color), RGBGetBValue(color));
    return "GET /api/rgb?apikey=" + PercentEncode(api_key) + "&value=%23" + value + " HTTP/1.1\r\nHost: " + address
         + "\r\n\r\n";
}

void EspurnaController::SetLEDs(const std::vector<rgb_color>& colors)
{
    if(colors.empty() || !sendable)
    {
        return;
    }
    const std::string request = BuildRequest(colors[0]);
    if(port.tcp_client_connect(CONNECT_TIMEOUT_MS))
    {
        port.tcp_client_write(request.data(), static_cast<int>(request.size()));
    }
    port.tcp_close();
}
