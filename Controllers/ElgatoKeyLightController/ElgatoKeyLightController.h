#pragma once

#include "HsvColor.h"
#include "net_port.h"

#include <string>

// An Elgato Key Light: a brightness and a colour temperature, sent and never
// read back.
class ElgatoKeyLightController
{
public:
    explicit ElgatoKeyLightController(const std::string& address);

    std::string GetName() const { return "Elgato KeyLight"; }
    std::string GetManufacturer() const { return "Elgato"; }
    std::string GetLocation() const { return location; }

    // The temperature the light is given for a hue (-1: no hue).
    static int         TemperatureForHue(int hue);
    static std::string BuildRequest(int brightness, int temperature);

    void SetColor(hsv_color color);

private:
    std::string location;
    net_port    port;
};
