#pragma once

#include "Controllers/MSIMotherboardController/MSIHidLink.h"
#include "Controllers/MSIMotherboardController/MSIZoneRecord.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The small single-zone Mystic Light devices: one 64-byte feature report
// plays a hardware effect with speed, brightness and up to seven colours.
class MSIMysticLight64Controller
{
public:
    using Color = MSIZoneRecord::Color;

    static constexpr std::size_t REPORT_SIZE = 64;
    static constexpr std::size_t MAX_COLORS  = 7;

    enum Mode : uint8_t
    {
        MODE_OFF                   = 0,
        MODE_STATIC                = 1,
        MODE_BREATHING             = 2,
        MODE_FLASHING              = 3,
        MODE_DOUBLE_FLASHING       = 4,
        MODE_SPECTRUM_CYCLE        = 5,
        MODE_SMOOTH_SPECTRUM_CYCLE = 6,
    };

    MSIMysticLight64Controller(HidDevice dev, std::string path);

    std::string GetDeviceName() { return link.ManufacturerString() + " " + link.ProductString(); }
    std::string GetLocation() const { return "HID: " + device_path; }
    std::string GetSerial() { return link.SerialString(); }

    // Colours past the seventh are dropped.
    bool SetMode(uint8_t mode, uint8_t speed, uint8_t brightness, const std::vector<Color>& colors);

private:
    MSIHidLink  link;
    std::string device_path;
};
