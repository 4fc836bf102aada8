#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "KeyboardLayoutManager/KeyboardLayoutManager.h"
#include "RGBControllerTypes.h"

#include <hidapi/hidapi.h>

#include <cstdint>
#include <string>
#include <vector>

// Witmod GK8110 (tenkeyless) and GK8120 (full size) keyboards: per-key
// colours and hardware modes in 64-byte output reports. The model comes from
// the device-information text the keyboard sends at start.
class WitmodKeyboardController
{
public:
    // A key's LED value is the position of its green byte in the 512-byte
    // colour image: 64 x report + 7 + 3 x slot.
    static constexpr std::size_t IMAGE_SIZE = 512;

    static constexpr int32_t MODE_STATIC       = 0;
    static constexpr int32_t MODE_WAVE         = 2;
    static constexpr int32_t MODE_BREATHING    = 3;
    static constexpr int32_t MODE_RADAR        = 4;
    static constexpr int32_t MODE_STAR         = 6;
    static constexpr int32_t MODE_LINE         = 7;
    static constexpr int32_t MODE_RIPPLE       = 8;
    static constexpr int32_t MODE_STARS        = 9;
    static constexpr int32_t MODE_DIRECT       = 10;
    static constexpr int32_t MODE_CROSS        = 11;
    static constexpr int32_t MODE_BARS         = 12;
    static constexpr int32_t MODE_RIPPLE_RAND  = 14;
    static constexpr int32_t MODE_RUNNING_LINE = 15;
    static constexpr int32_t MODE_FIREWORKS    = 16;

    // Takes ownership of the handle; asks the keyboard for its model.
    WitmodKeyboardController(hid_device* handle, const char* path, const std::string& dev_name);

    std::string GetName() const { return name; }
    std::string GetVendor() const { return vendor; }
    std::string GetVersion() const { return version; }
    int         GetSize() const { return size; }
    std::string GetLocation() const { return dev.Location(); }
    std::string GetSerialString();

    void SetLEDs(std::vector<rgb_color> colors, std::vector<led> leds);
    void SetMode(mode m);

private:
    void ReadDeviceInfo();

    HidReportDevice dev;
    std::string     name;
    std::string     vendor = "Witmod";
    std::string     version;
    int             size = KEYBOARD_SIZE_TKL;
};
