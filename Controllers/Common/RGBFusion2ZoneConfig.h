#pragma once

// What an RGB Fusion 2 card adapter hands its chip for one zone; the Fusion 2
// and Blackwell card families share it.

#include "RGBControllerTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>

struct RGBFusion2GPUZoneConfig
{
    static constexpr std::size_t MAX_COLORS = 8;

    uint8_t                           brightness  = 0;
    // Colour 0 is the zone's (first) LED colour; further entries carry the
    // zone's LED colours or the mode's colours.
    std::array<rgb_color, MAX_COLORS> colors      = {};
    // 0: one colour for the whole zone; otherwise the entries of the list.
    uint8_t                           color_count = 0;
    uint8_t                           speed       = 0;
    // The active mode's direction; no packet carries it.
    uint8_t                           direction   = 0;
};
