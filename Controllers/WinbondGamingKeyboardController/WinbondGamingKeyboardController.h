#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "KeyboardLayoutManager/KeyboardLayoutManager.h"
#include "RGBControllerTypes.h"

#include <hidapi/hidapi.h>

#include <cstdint>
#include <string>
#include <vector>

// Keyboards on one Winbond USB controller, sold as Hator, Pulsar and plain
// Winbond boards: 64-byte output reports for the firmware version, the
// hardware mode and the per-key colours. Brand, size and layout come from
// the product string and the version text.
class WinbondGamingKeyboardController
{
public:
    // LED values: 0x10000 + 256 x report + slot; bits 8-15 all set mark the logo.
    static constexpr uint32_t KEY_VALUE_FLAG = 0x10000;
    static constexpr uint32_t LOGO_VALUE     = 0x1FF00;

    static constexpr int32_t MODE_STATIC    = 0;
    static constexpr int32_t MODE_BREATHING = 1;
    static constexpr int32_t MODE_WAVE      = 2;
    static constexpr int32_t MODE_NEON      = 3;
    static constexpr int32_t MODE_SNAKE     = 5;
    static constexpr int32_t MODE_REACTIVE  = 6;
    static constexpr int32_t MODE_AURORA    = 7;
    static constexpr int32_t MODE_RIPPLE    = 8;
    static constexpr int32_t MODE_CUSTOM    = 10;

    // Takes ownership of the handle; queries the firmware version.
    WinbondGamingKeyboardController(hid_device* handle, const hid_device_info& info, const std::string& dev_name);

    void ParseVersionString(const std::string& text);

    std::string GetName() const { return name; }
    std::string GetFullName() const { return full_name; }
    std::string GetVendor() const { return vendor; }
    std::string GetVersion() const { return version; }
    std::string GetLocation() const { return location; }
    int         GetLayout() const { return layout; }
    int         GetSize() const { return size; }
    bool        HasLogoLight() const { return logo_light; }
    std::string GetSerialString();

    void SetLEDs(const std::vector<rgb_color>& colors, const std::vector<led>& leds, uint32_t brightness);
    void SetMode(const mode& m);

private:
    void DetectModel(const hid_device_info& info, const std::string& dev_name);
    void QueryVersion();
    void SendEffect(uint8_t command, uint8_t length, uint8_t mode_code, uint8_t brightness, uint8_t speed,
                    rgb_color color1, rgb_color color2, uint8_t direction, uint8_t random);

    HidReportDevice dev;
    std::string     location;
    std::string     name;
    std::string     full_name;
    std::string     vendor;
    std::string     version;
    int             layout     = KEYBOARD_LAYOUT_ISO_QWERTY;
    int             size       = KEYBOARD_SIZE_FULL;
    bool            logo_light = false;
};
