#pragma once

// Pieces the brand's two controller adapters share.

#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// Both controller versions take Left and Right the other way round.
inline uint8_t KERVANIWireDirection(uint32_t direction)
{
    switch(direction)
    {
    case MODE_DIRECTION_LEFT:  return 1;
    case MODE_DIRECTION_RIGHT: return 0;
    default:                   return static_cast<uint8_t>(direction);
    }
}

// The end of every zone setup: the zone's type and matrix map unless the user
// configured them, and its LEDs, named after the zone and holding its index.
inline void KERVANIFinishZone(zone& z, uint32_t zone_idx, std::vector<led>& leds)
{
    if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_TYPE))
    {
        z.type = ZONE_TYPE_LINEAR;
    }
    if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP))
    {
        z.matrix_map.Set(0, 0, nullptr);
    }
    for(uint32_t led_idx = 0; led_idx < z.leds_count; led_idx++)
    {
        led new_led;
        new_led.name  = z.name + ", LED " + std::to_string(led_idx + 1);
        new_led.value = zone_idx;
        leds.push_back(new_led);
    }
}
