#pragma once

#include "RGBControllerTypes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

// The colour packet of the 0x44 keyboards: 44 02 <packet> 00, then up to 20
// colours as red, green, blue from byte 4; zeros after.
inline constexpr std::size_t HYPERX_PACKET_SIZE   = 65;
inline constexpr std::size_t HYPERX_PACKET_COLORS = 20;

inline std::array<uint8_t, HYPERX_PACKET_SIZE> HyperXColorPacket(const rgb_color* colors, std::size_t count,
                                                                 uint8_t packet)
{
    std::array<uint8_t, HYPERX_PACKET_SIZE> report{};
    report[0] = 0x44;
    report[1] = 0x02;
    report[2] = packet;
    count     = std::min(count, HYPERX_PACKET_COLORS);
    for(std::size_t i = 0; i < count; i++)
    {
        report[4 + 3 * i] = static_cast<uint8_t>(RGBGetRValue(colors[i]));
        report[5 + 3 * i] = static_cast<uint8_t>(RGBGetGValue(colors[i]));
        report[6 + 3 * i] = static_cast<uint8_t>(RGBGetBValue(colors[i]));
    }
    return report;
}
