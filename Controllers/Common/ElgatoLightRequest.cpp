/*
 * Builds the HTTP text for one light and sends it over a connection opened and closed per call.
 */
#include "ElgatoLightRequest.h"

#include <nlohmann/json.hpp>

std::string ElgatoLightsRequest(const nlohmann::json& light)
{
    nlohmann::json body = {{"lights", nlohmann::json::array({light})}, {"numberOfLights", 1}};
    // Serialised first, because its length goes into the header ahead of it.
    std::string    text = body.dump();
    return "PUT /elgato/lights HTTP/1.1\r\nContent-Type: application/json\r\nContent-Length: "
         + std::to_string(text.size()) + "\r\nConnection: close\r\n\r\n" + text + "\r\n\r\n";
}

bool SendElgatoRequest(net_port& port, const std::string& text)
{
    if(!port.tcp_client_connect(ELGATO_CONNECT_TIMEOUT_MS))
    {
        return false;
    }
    const int length = static_cast<int>(text.size()) + 1;
    // The extra one covers the terminating zero; a partial write counts as failure.
    const bool sent  = port.tcp_client_write(text.c_str(), length) == length;
    port.tcp_close();
    return sent;
}
