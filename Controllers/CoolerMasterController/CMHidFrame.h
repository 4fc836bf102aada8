#pragma once

// The seven-page colour frame of the Cooler Master monitors and desk: a
// 436-byte block of red, green, blue per LED, sent as a first page of 58
// bytes after its header, five pages of 63 bytes and a last page 0x86.

#include "Controllers/CoolerMasterController/CMHidReport.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace CMHid
{
constexpr std::size_t FRAME_BLOCK_SIZE = 436;
using FrameBlock                       = std::array<uint8_t, FRAME_BLOCK_SIZE>;

// Colours from `first`, as many as fit in `max_leds` LEDs (and in the block).
FrameBlock FillFrameBlock(const rgb_color* colours, std::size_t count, std::size_t max_leds);

// `header` are page 0's bytes 2-6.
void SendFrameBlock(HidReportDevice& dev, const std::array<uint8_t, 5>& header, const FrameBlock& block);
}
