#pragma once

#include "RGBControllerTypes.h"

#include <cstdint>
#include <vector>

// Reduces a strip's colours to at most `tuple_count` runs of adjacent LEDs,
// each painted in its mean colour, merging first where it changes the picture
// least. Five bytes per run: first LED (from 1), red, green, blue, last LED.
// Empty for no colours or a tuple count of 0 (logged).
std::vector<uint8_t> MergeRobobloqRanges(const std::vector<rgb_color>& colors, int tuple_count);
