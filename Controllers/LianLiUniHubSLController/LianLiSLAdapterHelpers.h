#pragma once

// What the SL, SL Infinity and SL V2 adapters share: the shape of their mode
// rows and their channel zones.

#include "RGBControllerHelpers.h"

#include <cstdint>

class RGBController;

// A mode row whose colour range is given whatever its flags: the hubs list a
// colour count even for effects that take their colours from the hub.
constexpr ModeSpec LianLiSLModeRow(const char* name, int32_t value, uint32_t flags, uint32_t color_mode,
                                   uint32_t colors_max, uint32_t colors_min)
{
    return {name, value, flags, color_mode, 0, colors_max, colors_max, colors_min, true};
}

// One user-sized linear zone per channel, "Channel 1" on, each LED's value
// its channel's index.
void SetupLianLiSLChannelZones(RGBController& device, uint32_t channels, uint32_t leds_max);
