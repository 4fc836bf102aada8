#include "ElgatoKeyLightController.h"

#include "Controllers/Common/ElgatoLightRequest.h"

#include <nlohmann/json.hpp>

ElgatoKeyLightController::ElgatoKeyLightController(const std::string& address) : location("IP: " + address)
{
    port.tcp_client(address.c_str(), ELGATO_SERVICE);
}

int ElgatoKeyLightController::TemperatureForHue(int hue)
{
    if(hue >= 0 && hue <= 60)
    {
        return 2900;
    }
    if(hue >= 61 && hue <= 120)
    {
        return 4000;
    }
    if(hue >= 121 && hue <= 180)
    {
        return 5000;
    }
    if(hue >= 181 && hue <= 240)
    {
        return 6000;
    }
    return 7000;
}

std::string ElgatoKeyLightController::BuildRequest(int brightness, int temperature)
{
    return ElgatoLightsRequest({{"brightness", brightness}, {"on", 1}, {"temperature", temperature}});
}

void ElgatoKeyLightController::SetColor(hsv_color color)
{
    SendElgatoRequest(port, BuildRequest(color.value, TemperatureForHue(color.hue)));
}
