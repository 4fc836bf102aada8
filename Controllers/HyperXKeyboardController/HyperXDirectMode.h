#pragma once

#include "RGBControllerHelpers.h"

// "Direct" (0xFFFF, never sent) with a brightness from 0 to 255, starting at 255.
inline mode HyperXBrightDirectMode()
{
    mode direct           = MakeDirectMode(0xFFFF);
    direct.flags         |= MODE_FLAG_HAS_BRIGHTNESS;
    direct.brightness_min = 0;
    direct.brightness_max = 255;
    direct.brightness     = 255;
    return direct;
}
