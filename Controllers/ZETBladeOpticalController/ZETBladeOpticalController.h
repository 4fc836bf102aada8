#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// A full-size keyboard taking built-in effects and per-key colours in 65-byte
// output reports, each followed by a 12 ms pause.
class ZETBladeOpticalController : public HidFamilyController
{
public:
    static constexpr uint8_t MODE_CUSTOM = 0x1C;
    static constexpr uint8_t MODE_STATIC = 0x02;

    ZETBladeOpticalController(hid_device* handle, const char* path, std::string name);

    // Sends nothing for the custom mode: its per-key reports select it.
    void SetMode(uint8_t mode, uint8_t speed, uint8_t brightness, bool no_color, uint8_t red, uint8_t green,
                 uint8_t blue);
    void SetLEDColors(const std::vector<rgb_color>& colors, uint8_t brightness);

private:
    void Write(const std::vector<uint8_t>& report);
};
