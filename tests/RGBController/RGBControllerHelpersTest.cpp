/*
 * Checks the helpers that build a one-LED zone and that look up modes and their colours, including
 * the fallback results for values and indices that are not there.
 */
#include "FakeRGBController.h"
#include "RGBControllerHelpers.h"

#include <gtest/gtest.h>

TEST(RGBControllerHelpers, SingleRGBLightZoneIsOneLampOfOneLed)
{
    FakeRGBController device;
    SetupSingleRGBLightZone(device);

    ASSERT_EQ(device.zones.size(), 1u);
    const zone& z = device.zones[0];
    EXPECT_EQ(z.name, "RGB Light");
    EXPECT_EQ(z.type, ZONE_TYPE_SINGLE);
    EXPECT_EQ(z.leds_min, 1u);
    EXPECT_EQ(z.leds_max, 1u);
    EXPECT_EQ(z.leds_count, 1u);
    EXPECT_EQ(z.flags, 0u);
    EXPECT_EQ(z.active_mode, -1);
    EXPECT_TRUE(z.matrix_map.map.empty());
    EXPECT_TRUE(z.segments.empty());
    ASSERT_EQ(device.leds.size(), 1u);
    EXPECT_EQ(device.leds[0].name, "RGB Light");
    EXPECT_EQ(device.leds[0].value, 0u);
    ASSERT_EQ(device.colors.size(), 1u);
    // The zone must already point into the device's colours, with no further setup call.
    EXPECT_EQ(z.colors, device.colors.data());
}

TEST(RGBControllerHelpers, ModeLookupsFallBack)
{
    std::vector<mode> modes(3);
    modes[0].value = 4;
    modes[1].value = 7;
    modes[2].value = 7;
    // Modes 1 and 2 both have the value 7; the first match wins.
    EXPECT_EQ(ModeIndexOfValue(modes, 7), 1);
    EXPECT_EQ(ModeIndexOfValue(modes, 9), -1);
    EXPECT_EQ(ModeIndexOfValue(modes, 9, 0), 0);
    // The fallback is returned as given, without a check against the list: 2 for an empty one.
    EXPECT_EQ(ModeIndexOfValue({}, 4, 2), 2);

    mode m;
    m.colors = {0x112233, 0x445566};
    EXPECT_EQ(ModeColorOrBlack(m, 1), 0x445566u);
    EXPECT_EQ(ModeColorOrBlack(m, 2), 0u);
    EXPECT_EQ(ModeColorOrBlack(mode{}, 0), 0u);
}
