#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// The ROG Throne headset stands: 17 underglow LEDs and a logo LED, set by
// 65-byte output reports with report id 0.
class AuraHeadsetStandController : public HidFamilyController
{
public:
    static constexpr std::size_t LED_COUNT = 18;

    AuraHeadsetStandController(hid_device* handle, const char* path, std::string name);
    virtual ~AuraHeadsetStandController() = default;

    // Four upper-case hex digits; empty when no whole reply came.
    std::string GetVersion();

    void SendUpdate(uint8_t mode, uint8_t red, uint8_t green, uint8_t blue, uint8_t speed, uint8_t brightness);
    // One colour per LED, in two reports; missing colours go out black.
    void SendDirect(std::vector<rgb_color> colors);
    void SaveMode();
};
