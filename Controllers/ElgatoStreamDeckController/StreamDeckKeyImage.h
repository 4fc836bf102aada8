#pragma once

#include "RGBControllerTypes.h"

#include <cstdint>
#include <vector>

constexpr int STREAM_DECK_KEY_PIXELS = 72;

// A key picture of one colour as a baseline JPEG (quality 95); empty when it
// cannot be encoded.
std::vector<uint8_t> EncodeKeyImage(rgb_color color);
