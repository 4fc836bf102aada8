#pragma once

#include "RGBControllerTypes.h"

#include <cstdint>

// One mode of a mouse's mode table, every field as the device model keeps it.
// Speed and brightness defaults may be set without their flags: they still
// feed the level byte of a mode write.
struct SinowealthModeRow
{
    const char* name;
    int32_t     value;
    uint32_t    flags;
    uint32_t    speed_min, speed_max, speed;
    uint32_t    brightness_min, brightness_max, brightness;
    uint32_t    colors_min, colors_max, color_count;
    uint32_t    color_mode;
    uint32_t    direction;
};

// Mode colours start black.
inline mode MakeSinowealthMode(const SinowealthModeRow& row)
{
    mode m;
    m.name           = row.name;
    m.value          = row.value;
    m.flags          = row.flags;
    m.speed_min      = row.speed_min;
    m.speed_max      = row.speed_max;
    m.speed          = row.speed;
    m.brightness_min = row.brightness_min;
    m.brightness_max = row.brightness_max;
    m.brightness     = row.brightness;
    m.colors_min     = row.colors_min;
    m.colors_max     = row.colors_max;
    m.colors.assign(row.color_count, 0);
    m.color_mode = row.color_mode;
    m.direction  = row.direction;
    return m;
}
