/*
 * Builds the report frame and its checksum for both keyboard generations, which differ here just
 * in how bytes are summed.
 */
#include "EVisionFrame.h"

#include <algorithm>

uint16_t EVisionFrameChecksum(const EVisionFrame& frame, EVisionChecksum kind)
{
    int sum = 0;
    for(std::size_t i = 3; i < frame.size(); i++)
    {
        // A lone 0x80 gives 0xFF80 when signed, from -128, and 0x0080 when unsigned.
        sum += kind == EVisionChecksum::Signed ? static_cast<int8_t>(frame[i]) : frame[i];
    }
    return static_cast<uint16_t>(sum & 0xFFFF);
}

EVisionFrame BuildEVisionFrame(uint8_t command, uint16_t address, uint8_t length, std::span<const uint8_t> data,
                               EVisionChecksum kind)
{
    EVisionFrame frame{};
    frame[0] = EVISION_REPORT_ID;
    frame[3] = command;
    frame[4] = length;
    frame[5] = static_cast<uint8_t>(address & 0xFF);
    frame[6] = static_cast<uint8_t>(address >> 8);
    std::copy_n(data.begin(), std::min(data.size(), EVISION_MAX_DATA), frame.begin() + EVISION_DATA_OFFSET);
    // Computed last, since it covers the command, length, address and data.
    const uint16_t sum = EVisionFrameChecksum(frame, kind);
    frame[1]           = static_cast<uint8_t>(sum & 0xFF);
    frame[2]           = static_cast<uint8_t>(sum >> 8);
    return frame;
}
