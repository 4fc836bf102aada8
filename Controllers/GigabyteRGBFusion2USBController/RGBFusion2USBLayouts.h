#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One lighting output of a board: the controller header that drives it and
// the LED range it takes. min == max == 1 is a single LED; min < max a strip.
struct RGBFusion2USBHeaderSlot
{
    uint32_t    header;
    uint16_t    min_leds;
    uint16_t    max_leds;
    std::string name;
};

constexpr size_t RGBFUSION2_MAX_SLOTS = 12;

// Bits 0-8: effects the board supports; bits 16-31: a board variant code.
struct RGBFusion2USBBoardLayout
{
    std::array<const RGBFusion2USBHeaderSlot*, RGBFUSION2_MAX_SLOTS> slots{};
    uint32_t    capability = 0;
    uint8_t     device_num = 0;
    std::string board;
};

enum RGBFusion2USBFallback : size_t
{
    RGBFUSION2_FALLBACK_GENERIC       = 0,
    RGBFUSION2_FALLBACK_GENERIC_MCU1  = 1,
    RGBFUSION2_FALLBACK_IT82950       = 2,
    RGBFUSION2_FALLBACK_IT5711        = 3,
    RGBFUSION2_FALLBACK_IT5711_MCU1   = 4,
    RGBFUSION2_FALLBACK_GC_USB        = 5,
};

constexpr uint32_t RGBFUSION2_EFFECT_MASK = 0x1FF;

// Every known board, the six fallbacks first. Built once, lives until exit.
const std::vector<RGBFusion2USBBoardLayout>& RGBFusion2USBBoardTable();

// LED counts of the IT5711's onboard headers 9 and 10 (0: leave the slot as
// the table has it), from the layout kind and variant the controller reports
// and the board's whole capability word.
std::pair<uint16_t, uint16_t> RGBFusion2USBOnboardLedCounts(uint8_t kind, uint8_t variant, uint32_t capability);
