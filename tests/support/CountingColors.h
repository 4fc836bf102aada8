#pragma once

// Colours that differ in every channel from LED to LED: LED i is 3i+1,
// 3i+2, 3i+3, so a frame of them counts up from 01 (CountingBytes).

#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline std::vector<rgb_color> CountingColors(std::size_t n)
{
    std::vector<rgb_color> colors;
    for(std::size_t i = 0; i < n; i++)
    {
        const auto v = static_cast<uint8_t>(3 * i);
        colors.push_back(ToRGBColor(static_cast<uint8_t>(v + 1), static_cast<uint8_t>(v + 2), static_cast<uint8_t>(v + 3)));
    }
    return colors;
}
