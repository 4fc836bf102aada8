/*
 * Checks that resizing a matrix map discards its old cells, and how a zone's effective LED count
 * follows from its flags and its claimed count.
 */
#include <gtest/gtest.h>

#include "RGBControllerTypes.h"

TEST(MatrixMap, SetResizesAndFillsFromSourceOrZero)
{
    matrix_map m;
    m.Set(5, 5, nullptr);
    // The marker fills the larger map, so any old cell surviving the shrink to 12 would differ
    // from 0.
    std::fill(m.map.begin(), m.map.end(), MATRIX_NO_LED);

    m.Set(3, 4, nullptr);
    EXPECT_EQ(m.height, 3u);
    EXPECT_EQ(m.width, 4u);
    EXPECT_EQ(m.map, std::vector<uint32_t>(12, 0));

    std::vector<uint32_t> src(12);
    for(uint32_t i = 0; i < 12; i++)
    {
        src[i] = 100 + i;
    }
    m.Set(5, 5, nullptr);
    m.Set(4, 3, src.data());
    EXPECT_EQ(m.map, src);
}

TEST(ZoneRecord, EffectiveLEDCount)
{
    struct Case { uint32_t flags, count, expected; };
    const Case cases[] =
    {
        {ZONE_FLAG_RESIZE_EFFECTS_ONLY, 30, 1}, {ZONE_FLAG_RESIZE_EFFECTS_ONLY, 1, 1},
        {ZONE_FLAG_RESIZE_EFFECTS_ONLY, 0, 0},  {ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE, 30, 30}, {0, 0, 0},
    };
    for(const Case& c : cases)
    {
        zone z;
        z.flags      = c.flags;
        z.leds_count = c.count;
        EXPECT_EQ(ZoneEffectiveLEDCount(z), c.expected) << c.flags << "/" << c.count;
    }
    zone d;
    EXPECT_EQ(d.active_mode, -1);
    EXPECT_EQ(d.leds, nullptr);
}
