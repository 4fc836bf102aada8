#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Arrays of u32 to and from little-endian bytes: one plain copy on a
// little-endian host, byte by byte elsewhere.
inline unsigned char* WriteLE32Array(unsigned char* out, const uint32_t* values, std::size_t count)
{
    if constexpr(std::endian::native == std::endian::little)
    {
        if(count != 0)
        {
            std::memcpy(out, values, count * 4);
        }
        return out + count * 4;
    }
    for(std::size_t i = 0; i < count; i++)
    {
        for(int b = 0; b < 4; b++)
        {
            *out++ = static_cast<unsigned char>(values[i] >> (8 * b));
        }
    }
    return out;
}

inline const unsigned char* ReadLE32Array(uint32_t* values, const unsigned char* in, std::size_t count)
{
    if constexpr(std::endian::native == std::endian::little)
    {
        if(count != 0)
        {
            std::memcpy(values, in, count * 4);
        }
        return in + count * 4;
    }
    for(std::size_t i = 0; i < count; i++)
    {
        values[i] = uint32_t(in[0]) | (uint32_t(in[1]) << 8) | (uint32_t(in[2]) << 16) | (uint32_t(in[3]) << 24);
        in += 4;
    }
    return in;
}

// One little-endian u16 or u32 from bytes.
inline uint16_t ReadLE16(const unsigned char* in)
{
    return static_cast<uint16_t>(in[0] | (in[1] << 8));
}

// One u16 as two little-endian bytes.
inline void WriteLE16(unsigned char* out, uint16_t value)
{
    out[0] = static_cast<unsigned char>(value & 0xFF);
    out[1] = static_cast<unsigned char>(value >> 8);
}

// One u32 as four little-endian bytes.
inline void WriteLE32(unsigned char* out, uint32_t value)
{
    WriteLE32Array(out, &value, 1);
}

inline uint32_t ReadLE32(const unsigned char* in)
{
    return uint32_t(in[0]) | (uint32_t(in[1]) << 8) | (uint32_t(in[2]) << 16) | (uint32_t(in[3]) << 24);
}
