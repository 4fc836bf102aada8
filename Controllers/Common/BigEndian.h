/*
 * Writes and reads integers byte by byte, so the result does not depend on the host's byte order
 * or on alignment.
 */
#pragma once

// Multi-byte fields of network protocols, most significant byte first.

#include <cstdint>

inline void PutBigEndian16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

inline void PutBigEndian32(uint8_t* at, uint32_t value)
{
    // 0x12345678 splits into 0x1234 and 0x5678, giving bytes 12 34 56 78.
    PutBigEndian16(at, static_cast<uint16_t>(value >> 16));
    PutBigEndian16(at + 2, static_cast<uint16_t>(value));
}

inline uint16_t GetBigEndian16(const uint8_t* at)
{
    return static_cast<uint16_t>((at[0] << 8) | at[1]);
}
