#pragma once

// The 64-byte report both EVision keyboard generations exchange: report id,
// checksum, command, data length, address, status, then up to 56 data bytes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

constexpr std::size_t EVISION_FRAME_SIZE    = 64;
constexpr std::size_t EVISION_MAX_DATA      = 56;
constexpr uint8_t     EVISION_REPORT_ID     = 0x04;
constexpr std::size_t EVISION_DATA_OFFSET   = 8;

using EVisionFrame = std::array<uint8_t, EVISION_FRAME_SIZE>;

enum class EVisionChecksum
{
    Signed,      // first generation: bytes 0x80-0xFF count as -128 to -1
    Unsigned,    // second generation
};

// The 16-bit sum of bytes 3 to 63.
uint16_t EVisionFrameChecksum(const EVisionFrame& frame, EVisionChecksum kind);

// A zero-filled frame with the header, `data` (cut to 56 bytes) from byte 8
// and the checksum in bytes 1-2, low byte first.
EVisionFrame BuildEVisionFrame(uint8_t command, uint16_t address, uint8_t length, std::span<const uint8_t> data,
                               EVisionChecksum kind);
