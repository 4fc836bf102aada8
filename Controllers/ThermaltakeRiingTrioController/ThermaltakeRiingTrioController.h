#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The Riing Trio hub: a channel's colours go out in numbered packets of 19 LEDs.
class ThermaltakeRiingTrioController
{
public:
    static constexpr std::size_t REPORT_SIZE = 65;

    // Sends the start report and waits for its reply (not used).
    ThermaltakeRiingTrioController(hid_device* dev_handle, const char* path);

    ThermaltakeRiingTrioController(const ThermaltakeRiingTrioController&)            = delete;
    ThermaltakeRiingTrioController& operator=(const ThermaltakeRiingTrioController&) = delete;

    std::string GetLocation() const;
    std::string GetSerial();

    // Kept only; the hub's packets carry no mode.
    void SetMode(uint8_t mode, uint8_t speed);
    // Nothing for no LEDs; otherwise at least two packets.
    void SetChannelLEDs(uint8_t channel, const rgb_color* colors, unsigned int count);

private:
    HidReportDevice dev;
    std::string     name;    // kept; nothing reads it
    uint8_t         current_mode  = 36;
    uint8_t         current_speed = 0;
    std::array<std::array<uint8_t, REPORT_SIZE>, 5> channel_buffers{};
};
