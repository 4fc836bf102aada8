#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// A four-zone keyboard driven by hardware effects only: every update is a
// zone selection and an effect with up to ten colour stops, two 64-byte
// feature reports.
class MSIKeyboard1565Controller
{
public:
    // Zone keys 1 to 4 pick one zone, 5 all four.
    static constexpr int ALL_ZONES_KEY = 5;
    // Ten stops of position and red, green, blue.
    static constexpr std::size_t STOP_COUNT = 10;
    using ColorStops                        = std::array<uint8_t, 4 * STOP_COUNT>;

    MSIKeyboard1565Controller(hid_device* handle, const char* path);

    // Manufacturer and product strings joined by a blank.
    std::string GetDeviceName();
    std::string GetSerial();
    std::string GetLocation() const;

    // False when the effect report did not go out; an unknown zone key sends nothing.
    bool SetMode(uint8_t mode, uint8_t duration_hi, uint8_t duration_lo, uint8_t direction, int zone_key,
                 const ColorStops& stops);

private:
    HidReportDevice dev;
};
