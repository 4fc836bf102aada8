#pragma once

// Integer colour-space conversion for devices that take hue, saturation and
// value (lamps, some keyboards). Hue is in degrees; saturation and value are
// 0-255.

#include "RGBControllerTypes.h"

#include <cstdint>

struct hsv_color
{
    int32_t hue        = 0;    // 0-359, -1 when the colour has no hue (a grey)
    uint8_t saturation = 0;
    uint8_t value      = 0;

    bool operator==(const hsv_color&) const = default;
};

using HsvColor = hsv_color;

// value = the largest channel; a grey has hue -1 and saturation 0.
hsv_color rgb_to_hsv(rgb_color color);

inline HsvColor ColorToHsv(rgb_color color)
{
    return rgb_to_hsv(color);
}

// The way back; a negative hue (with saturation) gives black.
rgb_color HsvToColor(const HsvColor& hsv);
