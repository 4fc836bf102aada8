#pragma once

#include "WootingKeyboardController.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The first keyboards (older vendor id): each cell has a channel, and the
// channels go out in five 129-byte reports of 24 channels each, every
// report closed by a CRC-16/XMODEM.
class WootingV1KeyboardController : public WootingKeyboardController
{
public:
    static constexpr std::size_t PART_SIZE     = 96;
    static constexpr std::size_t PART_COUNT    = 5;
    static constexpr std::size_t REPORT_SIZE   = 129;
    // The CRC covers the bytes before it.
    static constexpr std::size_t CRC_OFFSET    = 127;
    static constexpr uint8_t     LAST_CHANNEL  = 116;

    WootingV1KeyboardController(hid_device* dev_handle, const char* path, uint32_t type, std::string name);

    void SendDirect(const rgb_color* frame, std::size_t count) override;

    // One report for part code 0-4; false, sending nothing, for any other.
    bool SendColorPart(uint8_t part, const uint8_t* part_bytes);

private:
    uint8_t max_channel;
};

// The V1 channel of each grid cell (0xFFFFFFFF: no LED).
extern const std::array<uint32_t, WOOTING_FRAME_CELLS> WOOTING_V1_CHANNELS;
