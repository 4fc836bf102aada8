#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstdint>
#include <string>

// Preset colour of the mouse by which of red, green and blue are at the
// maximum (4 x red + 2 x green + blue); the entry plus one is the number.
extern const std::array<uint8_t, 8> MSIClutchGM11PresetColors;

// The mouse runs its own effects, chosen by short checksummed feature reports.
class MSIClutchGM11Controller
{
public:
    MSIClutchGM11Controller(hid_device* handle, const hid_device_info& info, std::string name);

    std::string GetLocation() const { return dev.Location(); }
    std::string GetSerial() { return dev.SerialString(); }

    // b0 to b6 and a checksum; b7 is not sent. A report that went out is followed by 5 ms.
    void SendReport(const std::array<uint8_t, 8>& bytes);
    void SetMode(rgb_color color, uint8_t mode, uint8_t brightness, uint8_t speed, uint8_t direction,
                 uint32_t color_mode);

    // 1 red, 2 yellow, 3 green, 4 cyan, 5 blue, 6 magenta, 7 white; black gives red.
    static uint8_t NearestPreset(rgb_color color);

private:
    HidReportDevice dev;
    std::string     name;
};
