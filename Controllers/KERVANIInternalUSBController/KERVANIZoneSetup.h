#pragma once

// Pieces the brand's two controller adapters share.

#include "RGBControllerHelpers.h"

#include <cstdint>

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

// Both versions: speed 0-255 from 128, brightness 0-255 from full.
inline constexpr ModeRanges KERVANI_MODE_RANGES = {.speed = {0, 255, 128}, .brightness = {0, 255, 255}};
