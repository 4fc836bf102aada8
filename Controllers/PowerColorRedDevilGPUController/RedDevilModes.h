#pragma once

// What the two Red Devil adapters share: every mode saves itself on the card,
// and a mode's value, brightness and speed go out unchanged as bytes.

#include "PowerColorRedDevilChip.h"
#include "RGBControllerHelpers.h"

constexpr uint32_t RED_DEVIL_SAVE     = MODE_FLAG_AUTOMATIC_SAVE;
constexpr uint32_t RED_DEVIL_PER_LED  = RED_DEVIL_SAVE | MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_BRIGHTNESS;
constexpr uint32_t RED_DEVIL_ANIMATED = RED_DEVIL_SAVE | MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS;
constexpr uint32_t RED_DEVIL_ANIMATED_PER_LED = RED_DEVIL_ANIMATED | MODE_FLAG_HAS_PER_LED_COLOR;

inline RedDevilModeConfig RedDevilConfigOf(const mode& m)
{
    return {static_cast<uint8_t>(m.value), static_cast<uint8_t>(m.brightness), static_cast<uint8_t>(m.speed)};
}
