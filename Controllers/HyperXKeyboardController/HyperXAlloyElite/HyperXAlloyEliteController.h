#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// Four 264-byte colour reports (red, green and blue planes of the keys, then
// the strip and media keys), in one layout for "Direct" and another for the
// hardware modes; the hardware modes are chosen with a mode report.
class HyperXAlloyEliteController : public HidFamilyController
{
public:
    static constexpr std::size_t LEDS = 128;

    HyperXAlloyEliteController(hid_device* handle, const char* path, std::string name);

    // The mode report, then 100 ms. One colour or two are sent with it; any
    // other count selects the device's own colours.
    void SetMode(uint8_t mode_value, uint8_t direction, uint8_t speed, std::vector<rgb_color> colors);
    // The colour reports of the hardware modes and of "Direct". LEDs past the
    // list's end are sent black.
    void SetLEDs(std::vector<rgb_color> colors);
    void SetLEDsDirect(std::vector<rgb_color> colors);

private:
    void SendColors(const std::vector<rgb_color>& colors, bool direct);

    uint8_t last_mode      = 0;
    uint8_t last_direction = 0;
    uint8_t last_speed     = 0;
};
