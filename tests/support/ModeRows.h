#pragma once

// A family's mode table as the device model should hold it, one row per mode
// in mode-index order, checked against an adapter's modes.

#include "RGBControllerTypes.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

struct ModeRow
{
    const char* name;
    int         value;
    uint32_t    flags;
    uint32_t    colors_min, colors_max;
    uint32_t    colors;    // entries the colour list starts with
    uint32_t    color_mode;
    uint32_t    direction;
    uint32_t    speed_min, speed_max, speed;
};

inline void ExpectModeRows(const std::vector<mode>& modes, std::span<const ModeRow> rows)
{
    ASSERT_EQ(modes.size(), rows.size());
    for(size_t i = 0; i < rows.size(); i++)
    {
        const mode&    m = modes[i];
        const ModeRow& r = rows[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(m.name, r.name);
        EXPECT_EQ(m.value, r.value);
        EXPECT_EQ(m.flags, r.flags);
        EXPECT_EQ(m.colors_min, r.colors_min);
        EXPECT_EQ(m.colors_max, r.colors_max);
        EXPECT_EQ(m.colors, std::vector<rgb_color>(r.colors, 0));
        EXPECT_EQ(m.color_mode, r.color_mode);
        EXPECT_EQ(m.direction, r.direction);
        EXPECT_EQ(m.speed_min, r.speed_min);
        EXPECT_EQ(m.speed_max, r.speed_max);
        EXPECT_EQ(m.speed, r.speed);
    }
}

// Every mode's brightness minimum, maximum and value are `of(mode)`, given as
// those three numbers.
template <class Of>
void ExpectBrightness(const std::vector<mode>& modes, Of of)
{
    for(const mode& m : modes)
    {
        EXPECT_EQ((std::vector<uint32_t>{m.brightness_min, m.brightness_max, m.brightness}), of(m)) << m.name;
    }
}

// Every mode has the one brightness range `min`..`max`, at `value`.
inline void ExpectBrightness(const std::vector<mode>& modes, uint32_t min, uint32_t max, uint32_t value)
{
    ExpectBrightness(modes, [&](const mode&) { return std::vector<uint32_t>{min, max, value}; });
}
