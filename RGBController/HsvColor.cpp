/*
 * Converts colours between RGB and HSV in integer arithmetic. Divisions truncate, so a round trip
 * can be off by one: (255, 128, 0) becomes hue 30 and comes back as (255, 127, 0).
 */
#include "HsvColor.h"

#include <algorithm>

hsv_color rgb_to_hsv(rgb_color color)
{
    const int r = static_cast<int>(RGBGetRValue(color));
    const int g = static_cast<int>(RGBGetGValue(color));
    const int b = static_cast<int>(RGBGetBValue(color));

    const int max = std::max({r, g, b});
    const int min = std::min({r, g, b});

    hsv_color hsv;
    hsv.value = static_cast<uint8_t>(max);
    if(max == min)
    {
        hsv.hue        = -1;
        hsv.saturation = 0;
        return hsv;
    }

    const int d = max - min;
    int       hue;
    if(r == max)
    {
        hue = (g - b) * 60 / d;
    }
    else if(g == max)
    {
        hue = (b - r) * 60 / d + 120;
    }
    else
    {
        hue = (r - g) * 60 / d + 240;
    }
    if(hue < 0)
    {
        // Red with more blue than green lands below zero: (255, 0, 128) gives -30, which becomes
        // 330.
        hue += 360;
    }
    hsv.hue = hue;
    // d <= max keeps this at most 255.
    hsv.saturation = static_cast<uint8_t>((d * 256 - 8) / max);
    return hsv;
}

rgb_color HsvToColor(const HsvColor& hsv)
{
    const int v = hsv.value;
    const int s = hsv.saturation;
    // Tested before the hue, so a grey with hue -1 comes back as grey and not as black.
    if(s == 0)
    {
        return ToRGBColor(v, v, v);
    }

    // 360 wraps to 0, while % keeps the sign, so -1 stays negative.
    const int h = hsv.hue % 360;
    if(h < 0)
    {
        return ToRGBColor(0, 0, 0);
    }
    const int sector = h / 60;
    // Degrees into the sector, 0 to 59. Below, 15360 is 256 * 60, the common scale of saturation
    // times degrees; q falls and t rises across the sector.
    const int f      = h - sector * 60;
    const int p      = ((256 - s) * v) / 256;
    const int q      = v * (15360 - s * f) / 15360;
    const int t      = v * (15360 - s * (60 - f)) / 15360;

    switch(sector)
    {
    case 0: return ToRGBColor(v, t, p);
    case 1: return ToRGBColor(q, v, p);
    case 2: return ToRGBColor(p, v, t);
    case 3: return ToRGBColor(p, q, v);
    case 4: return ToRGBColor(t, p, v);
    default: return ToRGBColor(v, p, q);
    }
}
