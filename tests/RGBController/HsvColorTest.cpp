/*
 * Checks the integer conversions between RGB and HSV in both directions with tables of exact
 * results. Hue is in degrees from 0 to 359, with -1 for greys, which have no hue; saturation and
 * value run from 0 to 255. Results are truncated, not rounded, so the tables fix the order of the
 * integer steps as well as the formula.
 */
#include "HsvColor.h"

#include <gtest/gtest.h>

TEST(HsvColor, FromRgb)
{
    struct Case { rgb_color rgb; hsv_color hsv; };
    // For 10, 20, 30 the spread is 20, so saturation is 255 * 20 / 30 = 170 and hue is 240 + 60 *
    // (10 - 20) / 20 = 210.
    const Case cases[] = {
        {ToRGBColor(0, 0, 0), {-1, 0, 0}},
        {ToRGBColor(128, 128, 128), {-1, 0, 128}},
        {ToRGBColor(255, 255, 255), {-1, 0, 255}},
        {ToRGBColor(255, 0, 0), {0, 255, 255}},
        {ToRGBColor(0, 255, 0), {120, 255, 255}},
        {ToRGBColor(0, 0, 255), {240, 255, 255}},
        {ToRGBColor(255, 255, 0), {60, 255, 255}},     // red wins the tie
        {ToRGBColor(0, 255, 255), {180, 255, 255}},    // green wins the tie
        {ToRGBColor(255, 0, 255), {300, 255, 255}},    // negative hue wraps
        {ToRGBColor(255, 0, 1), {0, 255, 255}},        // -60/255 truncates to 0
        {ToRGBColor(255, 0, 128), {330, 255, 255}},
        {ToRGBColor(10, 20, 30), {210, 170, 30}},
        {ToRGBColor(1, 0, 0), {0, 248, 1}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.rgb);
        EXPECT_EQ(rgb_to_hsv(c.rgb), c.hsv);
        // Both functions must give the same result for the same colour.
        EXPECT_EQ(ColorToHsv(c.rgb), c.hsv);
    }
}

TEST(HsvColor, ToRgb)
{
    struct Case { hsv_color hsv; rgb_color rgb; };
    // Hue 30 is halfway through a 60 degree segment: 255 * 30 / 60 = 127.5 is cut to 127. At 359
    // the cut gives 250 of 255, leaving 5 for blue.
    const Case cases[] = {
        {{-1, 0, 77}, ToRGBColor(77, 77, 77)},    // a grey keeps its value
        {{200, 0, 10}, ToRGBColor(10, 10, 10)},
        {{0, 255, 255}, ToRGBColor(255, 0, 0)},
        {{60, 255, 255}, ToRGBColor(255, 255, 0)},
        {{120, 255, 255}, ToRGBColor(0, 255, 0)},
        {{180, 255, 255}, ToRGBColor(0, 255, 255)},
        {{240, 255, 255}, ToRGBColor(0, 0, 255)},
        {{300, 255, 255}, ToRGBColor(255, 0, 255)},
        {{359, 255, 255}, ToRGBColor(255, 0, 5)},
        {{30, 255, 255}, ToRGBColor(255, 127, 0)},
        {{750, 255, 255}, ToRGBColor(255, 127, 0)},    // taken modulo 360
        {{-1, 255, 255}, ToRGBColor(0, 0, 0)},         // a negative hue is black
        {{-300, 255, 255}, ToRGBColor(0, 0, 0)},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.hsv.hue);
        EXPECT_EQ(HsvToColor(c.hsv), c.rgb);
    }
}
