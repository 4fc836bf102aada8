#pragma once

// What the Riing, Riing Quad and Riing Trio share on the wire: the report
// header and the colour layout.

#include "RGBControllerTypes.h"

#include <string>

#include <cstddef>
#include <cstdint>

class HidReportDevice;

namespace ThermaltakeRiing
{
// Byte 0 of every report is report id 0.
constexpr uint8_t     CMD_START[]        = {0x00, 0xFE, 0x33};
constexpr uint8_t     CMD_CHANNEL[]      = {0x00, 0x32, 0x52};
constexpr std::size_t CHANNEL_BYTE       = 3;     // channel + 1 on the wire
constexpr std::size_t MODE_BYTE          = 4;
constexpr std::size_t COLOR_BYTES_PER_LED = 3;
constexpr std::size_t CHANNEL_COUNT      = 5;

// Mode value plus the speed (0 to 3) in its low bits.
inline uint8_t ModeByte(uint8_t mode, uint8_t speed)
{
    return static_cast<uint8_t>(mode + (speed & 0x03));
}

// Writes `count` colours as green, red, blue bytes from `out`.
inline void PutGRB(uint8_t* out, const rgb_color* colors, std::size_t count)
{
    for(std::size_t i = 0; colors && i < count; i++)
    {
        out[3 * i]     = static_cast<uint8_t>(RGBGetGValue(colors[i]));
        out[3 * i + 1] = static_cast<uint8_t>(RGBGetRValue(colors[i]));
        out[3 * i + 2] = static_cast<uint8_t>(RGBGetBValue(colors[i]));
    }
}

// The HID manufacturer and product strings joined by one blank.
std::string ReadHubName(HidReportDevice& dev);

// The start report in a report of `report_size` bytes, then the hub's reply
// (not used) waited for at most `timeout_ms`.
void SendStart(HidReportDevice& dev, std::size_t report_size, int timeout_ms);
}
