#pragma once

#include "HueBridge.h"

#include <cstdint>
#include <memory>
#include <string>

// One colour light behind a bridge: a copy of the light taken at detection,
// sent colours through the bridge it came from.
class PhilipsHueController
{
public:
    PhilipsHueController(HueLight light, std::shared_ptr<const HueBridge> bridge);

    std::string GetLocation() const { return location; }
    std::string GetManufacturer() const { return light.manufacturer; }
    std::string GetModelID() const { return light.model_id; }
    std::string GetUniqueID() const { return light.unique_id; }
    std::string GetVersion() const { return light.version; }

    // Black turns the light off once; later blacks send nothing until another
    // colour went out. A failed command is logged as an error.
    void SetColor(uint8_t red, uint8_t green, uint8_t blue);

private:
    HueLight                         light;
    std::shared_ptr<const HueBridge> bridge;
    std::string                      location;
    bool                             dark = false;
};
