/*
 * Computes sums, XOR and CRCs over a byte span, one bit at a time for the CRCs and without lookup
 * tables. The functions keep no state between calls. Empty input returns the starting value, which
 * for Crc32 becomes 0 after the final inversion.
 */
#include "Checksum.h"

uint8_t AdditiveChecksum8(std::span<const uint8_t> data)
{
    // Cutting the 16-bit sum loses nothing, as 65536 is a multiple of 256: a sum of 0x0123 gives
    // 0x23.
    return static_cast<uint8_t>(AdditiveChecksum16(data));
}

uint16_t AdditiveChecksum16(std::span<const uint8_t> data)
{
    uint16_t sum = 0;
    for(uint8_t b : data)
    {
        sum = static_cast<uint16_t>(sum + b);
    }
    return sum;
}

uint8_t XorChecksum(std::span<const uint8_t> data)
{
    uint8_t x = 0;
    for(uint8_t b : data)
    {
        x ^= b;
    }
    return x;
}

uint8_t Crc8(std::span<const uint8_t> data, uint8_t initial)
{
    constexpr uint8_t POLY = 0x07;
    uint8_t           crc  = initial;
    for(uint8_t b : data)
    {
        crc ^= b;
        for(int bit = 0; bit < 8; bit++)
        {
            // With initial 0, the byte 0x01 shifts up to 0x80 and the eighth step gives 0x07.
            crc = (crc & 0x80) ? static_cast<uint8_t>((crc << 1) ^ POLY) : static_cast<uint8_t>(crc << 1);
        }
    }
    return crc;
}

uint16_t Crc16(std::span<const uint8_t> data, uint16_t initial)
{
    constexpr uint16_t POLY = 0x1021;
    uint16_t           crc  = initial;
    for(uint8_t b : data)
    {
        // The byte enters at the top, where the 0x8000 test looks.
        crc ^= static_cast<uint16_t>(b << 8);
        for(int bit = 0; bit < 8; bit++)
        {
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ POLY) : static_cast<uint16_t>(crc << 1);
        }
    }
    return crc;
}

uint32_t Crc32(std::span<const uint8_t> data)
{
    constexpr uint32_t POLY = 0xEDB88320;
    uint32_t           crc  = 0xFFFFFFFF;
    for(uint8_t b : data)
    {
        crc ^= b;
        for(int bit = 0; bit < 8; bit++)
        {
            // Reflected form: bits leave at the low end, so the shift goes right.
            crc = (crc & 1) ? (crc >> 1) ^ POLY : crc >> 1;
        }
    }
    return ~crc;
}
