#pragma once

// The Cooler Master adapters' mode tables: every mode with its own speed and
// brightness range (given whatever its flags say) and its colour count.

#include "RGBControllerTypes.h"

#include <cstdint>
#include <span>
#include <vector>

namespace CMModes
{
struct Row
{
    const char* name;
    int32_t     value;
    uint32_t    flags;
    uint32_t    speed_min, speed_max, speed;
    uint32_t    brightness_min, brightness_max, brightness;
    uint32_t    colors;    // colors_min = colors_max and the colours it starts with
    uint32_t    color_mode;
};

inline void Append(std::vector<mode>& modes, std::span<const Row> rows)
{
    for(const Row& r : rows)
    {
        mode m;
        m.name           = r.name;
        m.value          = r.value;
        m.flags          = r.flags;
        m.speed_min      = r.speed_min;
        m.speed_max      = r.speed_max;
        m.speed          = r.speed;
        m.brightness_min = r.brightness_min;
        m.brightness_max = r.brightness_max;
        m.brightness     = r.brightness;
        m.colors_min     = r.colors;
        m.colors_max     = r.colors;
        m.colors.assign(r.colors, 0);
        m.color_mode = r.color_mode;
        modes.push_back(m);
    }
}

// Each byte of a colour times b / 255, rounded down.
inline rgb_color Scaled(rgb_color c, uint32_t b)
{
    b = b > 255 ? 255 : b;
    auto part = [&](uint32_t v) { return v * b / 255; };
    return ToRGBColor(part(RGBGetRValue(c)), part(RGBGetGValue(c)), part(RGBGetBValue(c)));
}
}
