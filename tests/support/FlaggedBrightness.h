#pragma once

// Brightness of a family whose modes share one range: every mode with the
// brightness flag ranges min..max and starts at `value`; every other mode
// holds 0, 0, 0. The flags themselves are compared by ExpectModeRows.

#include "RGBControllerTypes.h"

#include <gtest/gtest.h>

#include <vector>

inline void ExpectFlaggedBrightness(const std::vector<mode>& modes, uint32_t min, uint32_t max, uint32_t value)
{
    for(const mode& m : modes)
    {
        SCOPED_TRACE(m.name);
        const bool lit = (m.flags & MODE_FLAG_HAS_BRIGHTNESS) != 0;
        EXPECT_EQ((std::vector<uint32_t>{m.brightness_min, m.brightness_max, m.brightness}),
                  (lit ? std::vector<uint32_t>{min, max, value} : std::vector<uint32_t>{0, 0, 0}));
    }
}
