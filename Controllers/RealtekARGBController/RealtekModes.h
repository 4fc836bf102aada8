#pragma once

// Mode lists of the Realtek adapters (RTL9209 and the storage bridges): the
// chips share their effect speeds, brightness range and colour handling.

#include "RGBControllerTypes.h"

#include <cstdint>
#include <vector>

struct RealtekModeRow
{
    const char* name;
    int32_t     value;
    uint32_t    flags;
    uint32_t    colors_min;
    uint32_t    colors_max;
    uint32_t    color_mode;
};

constexpr int32_t  REALTEK_MODE_DIRECT     = 0;
constexpr uint32_t REALTEK_SPEED_MIN       = 1;
constexpr uint32_t REALTEK_SPEED_MAX       = 100;
constexpr uint32_t REALTEK_SPEED_DEFAULT   = 50;
constexpr uint32_t REALTEK_BRIGHTNESS_MAX  = 255;

// One mode per row; every mode starts at `brightness`, speed ones at 50, with
// colours_max black colours.
template <size_t N>
std::vector<mode> RealtekBuildModes(const RealtekModeRow (&rows)[N], uint32_t brightness)
{
    std::vector<mode> out;
    for(const RealtekModeRow& row : rows)
    {
        mode m;
        m.name           = row.name;
        m.value          = row.value;
        m.flags          = row.flags;
        m.brightness_min = 0;
        m.brightness_max = REALTEK_BRIGHTNESS_MAX;
        m.brightness     = brightness;
        if(row.flags & MODE_FLAG_HAS_SPEED)
        {
            m.speed_min = REALTEK_SPEED_MIN;
            m.speed_max = REALTEK_SPEED_MAX;
            m.speed     = REALTEK_SPEED_DEFAULT;
        }
        m.direction  = MODE_DIRECTION_LEFT;
        m.colors_min = row.colors_min;
        m.colors_max = row.colors_max;
        m.color_mode = row.color_mode;
        m.colors.assign(row.colors_max, ToRGBColor(0, 0, 0));
        out.push_back(m);
    }
    return out;
}

inline uint16_t RealtekModeBrightness(const mode& m)
{
    return (m.flags & MODE_FLAG_HAS_BRIGHTNESS) ? static_cast<uint16_t>(m.brightness) : REALTEK_BRIGHTNESS_MAX;
}

inline int32_t RealtekModeSpeed(const mode& m)
{
    return (m.flags & MODE_FLAG_HAS_SPEED) ? static_cast<int32_t>(m.speed & 0xFF) : REALTEK_SPEED_DEFAULT;
}

// The colours an effect is sent with: the frame for per-LED, none, or the mode's own.
inline std::vector<rgb_color> RealtekModeColors(const mode& m, const std::vector<rgb_color>& device_colors)
{
    if(m.color_mode == MODE_COLORS_PER_LED)
    {
        return device_colors;
    }
    if(m.color_mode == MODE_COLORS_NONE)
    {
        return {};
    }
    return m.colors;
}

inline bool RealtekIsDirect(const mode& m)
{
    return m.color_mode == MODE_COLORS_PER_LED && m.value == REALTEK_MODE_DIRECT;
}
