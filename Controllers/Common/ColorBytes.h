#pragma once

// Colour bytes as devices take them.

#include "RGBControllerTypes.h"

#include <cstdint>

// A colour as three bytes at `at`: red, green, blue.
inline void PutRGB(uint8_t* at, rgb_color color)
{
    at[0] = static_cast<uint8_t>(RGBGetRValue(color));
    at[1] = static_cast<uint8_t>(RGBGetGValue(color));
    at[2] = static_cast<uint8_t>(RGBGetBValue(color));
}

// The red, green and blue bytes of a colour, for chips that take them apart.
inline uint8_t RedByte(rgb_color color)
{
    return static_cast<uint8_t>(RGBGetRValue(color));
}

inline uint8_t GreenByte(rgb_color color)
{
    return static_cast<uint8_t>(RGBGetGValue(color));
}

inline uint8_t BlueByte(rgb_color color)
{
    return static_cast<uint8_t>(RGBGetBValue(color));
}
