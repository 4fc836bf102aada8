#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <optional>
#include <string>

// A mouse lighting controller that takes its whole state (effect, colour or
// a fixed palette, brightness, speed) in one 64-byte feature report.
class LaviewTechnologyController
{
public:
    LaviewTechnologyController(hid_device* handle, const hid_device_info& info, std::string name);

    std::string GetName() const;
    std::string GetManufacturer() const;
    std::string GetSerial() const;
    std::string GetLocation() const;
    std::string GetFirmwareVersion() const;

    // Modes 1 and 4 carry `color`; every other mode carries the fixed palette.
    void SetMode(uint8_t mode, uint8_t brightness, uint8_t speed, std::optional<rgb_color> color);

private:
    HidReportDevice dev;
    std::string     name;
    std::string     manufacturer;
    std::string     serial;
    uint32_t        release_number;
};
