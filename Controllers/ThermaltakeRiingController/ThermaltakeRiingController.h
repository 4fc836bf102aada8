#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>

// The plain Riing hub: five fan channels, one report per channel update, each
// answered by the hub.
class ThermaltakeRiingController
{
public:
    // Sends the start report and waits for its reply (not used).
    ThermaltakeRiingController(hid_device* dev_handle, const char* path);

    ThermaltakeRiingController(const ThermaltakeRiingController&)            = delete;
    ThermaltakeRiingController& operator=(const ThermaltakeRiingController&) = delete;

    std::string GetLocation() const;
    std::string GetSerial();
    // Asks the hub; empty when it does not answer.
    std::string GetFirmwareVersion();

    // Kept for the next channel reports; nothing is sent.
    void SetMode(uint8_t mode, uint8_t speed);
    // At most 20 LEDs fit in the report; the rest are not sent.
    void SetChannelLEDs(uint8_t channel, const rgb_color* colors, unsigned int count);

private:
    HidReportDevice dev;
    uint8_t         current_mode  = 24;    // Direct until the first mode update
    uint8_t         current_speed = 0;
};
