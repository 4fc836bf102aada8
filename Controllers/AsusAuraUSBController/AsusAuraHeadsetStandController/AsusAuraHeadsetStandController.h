#pragma once

#include "Controllers/AsusAuraUSBController/AsusAuraAccessoryController.h"

#include <cstdint>
#include <string>
#include <vector>

// The ROG Throne headset stands: 17 underglow LEDs and a logo LED, set by
// 65-byte output reports with report id 0.
class AuraHeadsetStandController : public AuraAccessoryController
{
public:
    static constexpr std::size_t LED_COUNT = 18;

    AuraHeadsetStandController(hid_device* handle, const char* path, std::string name);

    // Four upper-case hex digits; empty when no whole reply came.
    std::string GetVersion();

    void SendUpdate(uint8_t mode, uint8_t red, uint8_t green, uint8_t blue, uint8_t speed, uint8_t brightness);
    // One colour per LED, in two reports; missing colours go out black.
    void SendDirect(std::vector<rgb_color> colors);
};
