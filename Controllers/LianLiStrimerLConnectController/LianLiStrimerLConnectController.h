#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Light cables on one HID controller: six 20-LED strips of a 24-pin ATX cable
// (channels 0-5) and six 27-LED strips of an 8-pin GPU cable (channels 6-11).
// Colours and modes are staged per channel and take effect on a commit.
class LianLiStrimerLConnectController
{
public:
    static constexpr std::size_t REPORT_SIZE   = 255;
    // LEDs a colour report holds after its id and command bytes.
    static constexpr std::size_t MAX_REPORT_LEDS = (REPORT_SIZE - 2) / 3;

    LianLiStrimerLConnectController(hid_device* handle, const char* path);

    // `count` colours of one channel, red, blue, green on the wire; at most
    // MAX_REPORT_LEDS of them fit the report.
    void SetLEDColours(uint8_t channel, const rgb_color* colours, uint8_t count);
    // Speed and brightness are indices 0-4 (larger ones are taken as 4).
    void SetMode(uint8_t mode_value, uint8_t channel, uint8_t speed, uint8_t brightness, uint8_t direction_left);
    void Apply();

    std::string GetName() const { return name; }
    std::string GetSerial();
    std::string GetLocation() const { return dev.Location(); }

private:
    HidReportDevice dev;
    std::string     name;
};
