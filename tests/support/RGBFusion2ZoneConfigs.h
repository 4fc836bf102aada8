#pragma once

#include "Controllers/Common/RGBFusion2ZoneConfig.h"

#include <algorithm>
#include <cstdint>
#include <vector>

// A zone record for the Fusion 2 card chips: the colours beyond the record's
// eight are dropped, `count` is kept as given.
inline RGBFusion2GPUZoneConfig ZoneConfig(uint8_t brightness, uint8_t speed, const std::vector<rgb_color>& colors,
                                          uint8_t count = 0)
{
    RGBFusion2GPUZoneConfig config;
    config.brightness  = brightness;
    config.speed       = speed;
    config.color_count = count;
    std::copy_n(colors.begin(), std::min(colors.size(), config.colors.size()), config.colors.begin());
    return config;
}
