#pragma once

// A family's mode table as the device model should hold it, one row per mode
// in mode-index order, checked against an adapter's modes.

#include "RGBControllerTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The brightness range and default of each mode, in mode-index order.
struct BrightnessRow
{
    uint32_t brightness_min, brightness_max, brightness;
};

inline void ExpectModeBrightness(const std::vector<mode>& modes, std::span<const BrightnessRow> rows)
{
    ASSERT_EQ(modes.size(), rows.size());
    for(size_t i = 0; i < rows.size(); i++)
    {
        SCOPED_TRACE(modes[i].name);
        EXPECT_EQ(modes[i].brightness_min, rows[i].brightness_min);
        EXPECT_EQ(modes[i].brightness_max, rows[i].brightness_max);
        EXPECT_EQ(modes[i].brightness, rows[i].brightness);
    }
}

// The modes with their colour lists blacked out, for ExpectModeRows where a
// mode starts with colours of its own (those are compared apart).
inline std::vector<mode> WithBlackColours(std::vector<mode> modes)
{
    for(mode& m : modes)
    {
        std::fill(m.colors.begin(), m.colors.end(), 0);
    }
    return modes;
}

// The colour list of each mode, in mode-index order.
inline std::vector<std::vector<rgb_color>> ModeColours(const std::vector<mode>& modes)
{
    std::vector<std::vector<rgb_color>> colours;
    for(const mode& m : modes)
    {
        colours.push_back(m.colors);
    }
    return colours;
}

// The one mode of a device that only takes per-LED colours: "Direct" with
// `value`, flag 0x20, colour mode Per-LED, every other field 0.
inline void ExpectDirectModeOnly(const std::vector<mode>& modes, int value = 0)
{
    const ModeRow       direct[]     = {{"Direct", value, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    const BrightnessRow brightness[] = {{0, 0, 0}};
    ExpectModeRows(modes, direct);
    ExpectModeBrightness(modes, brightness);
}

// A mode row with its brightness range and default, for families whose modes
// carry a brightness.
struct BrightModeRow
{
    ModeRow  mode;
    uint32_t brightness_min, brightness_max, brightness;
};

inline void ExpectModeRows(const std::vector<mode>& modes, std::span<const BrightModeRow> rows)
{
    std::vector<ModeRow>       plain;
    std::vector<BrightnessRow> brightness;
    for(const BrightModeRow& r : rows)
    {
        plain.push_back(r.mode);
        brightness.push_back({r.brightness_min, r.brightness_max, r.brightness});
    }
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(modes, plain));
    ExpectModeBrightness(modes, brightness);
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
