#pragma once

// Checks of an adapter's tables beside ModeRows.h: the brightness ranges of
// its modes and the names of its LEDs, each compared whole.

#include "RGBControllerTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every mode's brightness runs min..max and starts at `value`. With
// `flagged_only`, a mode without the brightness flag holds 0 in all three.
inline void ExpectBrightnessRanges(const std::vector<mode>& modes, uint32_t min, uint32_t max, uint32_t value,
                                   bool flagged_only = false)
{
    for(const mode& m : modes)
    {
        const bool has = !flagged_only || (m.flags & MODE_FLAG_HAS_BRIGHTNESS) != 0;
        EXPECT_EQ(m.brightness_min, has ? min : 0u) << m.name;
        EXPECT_EQ(m.brightness_max, has ? max : 0u) << m.name;
        EXPECT_EQ(m.brightness, has ? value : 0u) << m.name;
    }
}

// The LEDs carry exactly `names`, in LED order; with `values_are_indices`
// LED i also has the value i.
inline void ExpectLEDNames(const std::vector<led>& leds, const std::vector<std::string>& names,
                           bool values_are_indices = false)
{
    ASSERT_EQ(leds.size(), names.size());
    for(size_t i = 0; i < names.size(); i++)
    {
        EXPECT_EQ(leds[i].name, names[i]) << "LED " << i;
        if(values_are_indices)
        {
            EXPECT_EQ(leds[i].value, i) << "LED " << i;
        }
    }
}

// The LEDs carry exactly `names`, in LED order, and every one the value `value`.
inline void ExpectLEDNamesWithValue(const std::vector<led>& leds, const std::vector<std::string>& names, uint32_t value)
{
    ExpectLEDNames(leds, names);
    for(const led& l : leds)
    {
        EXPECT_EQ(l.value, value) << l.name;
    }
}
