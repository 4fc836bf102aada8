#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// The keyboard or the backlight of an Aorus laptop: 9-byte feature reports
// closed by a check byte, and a per-key upload in 65-byte output reports.
class GigabyteAorusLaptopController : public HidFamilyController
{
public:
    GigabyteAorusLaptopController(hid_device* handle, const char* path, std::string name);

    void SetDirect(uint8_t brightness, rgb_color color);
    void SetMode(uint8_t effect, uint8_t speed, uint8_t brightness, uint8_t direction, rgb_color color);
    // Colour i goes to the key slot key_codes[i].
    void SetCustom(const std::vector<rgb_color>& colors, const std::vector<uint32_t>& key_codes, uint8_t brightness);

private:
    void SendFeature(uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b7);
};

// The effect report's colour code: which channels are at the colour's peak.
uint8_t AorusLaptopColorCode(rgb_color color);
