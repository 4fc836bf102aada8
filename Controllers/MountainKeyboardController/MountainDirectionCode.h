#pragma once

#include "RGBControllerTypes.h"

#include <cstdint>

// The direction byte both Mountain keyboards take for their effects; the
// tornado turns left and right by codes of its own.
inline uint8_t MountainDirectionCode(uint32_t direction, bool tornado)
{
    switch(direction)
    {
    case MODE_DIRECTION_LEFT: return tornado ? 0x0A : 4;
    case MODE_DIRECTION_RIGHT: return tornado ? 9 : 0;
    case MODE_DIRECTION_UP: return 6;
    case MODE_DIRECTION_DOWN: return 2;
    default: return 4;
    }
}
