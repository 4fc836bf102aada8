#pragma once

#include "Controllers/AsusAuraUSBController/AsusAuraAccessoryController.h"

#include <cstdint>
#include <string>
#include <vector>

// The ROG Balteus mouse mats: 15 LEDs set by 65-byte output reports with
// report id 0xEE.
class AuraMousematController : public AuraAccessoryController
{
public:
    static constexpr std::size_t LED_COUNT = 15;

    AuraMousematController(hid_device* handle, const char* path, std::string name);

    // "%X.%02X.%02X" of three reply bytes; empty when no whole reply came.
    std::string GetVersion();

    // Colours past the 18 the report holds are left out.
    void SendUpdate(uint8_t mode, std::vector<rgb_color> colors, uint8_t speed, uint8_t brightness, uint8_t parameter);
    // One colour per LED; missing colours go out black.
    void SendDirect(std::vector<rgb_color> colors);
};
