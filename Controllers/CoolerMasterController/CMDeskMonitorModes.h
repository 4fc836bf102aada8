#pragma once

// The effect list the GD160 desk and the ARGB monitors share.

#include "CMModeTable.h"

#include <array>

namespace CMModes
{
constexpr int32_t DIRECT_VALUE = 0xFF;
constexpr int32_t CUSTOM_VALUE = 0xFE;

// `spectrum` names the spectrum mode, `off` is the Off mode's value.
inline std::array<Row, 8> DeskMonitorModes(const char* spectrum, int32_t off)
{
    constexpr uint32_t MS = MODE_COLORS_MODE_SPECIFIC;
    return {{
        {"Direct", DIRECT_VALUE, 0x20, 0, 0, 0, 0, 0, 0, 0, MODE_COLORS_PER_LED},
        {spectrum, 0x00, 0x211, 0, 4, 2, 0, 255, 255, 0, MODE_COLORS_NONE},
        {"Reload", 0x01, 0x251, 0, 4, 2, 0, 255, 255, 1, MS},
        {"Recoil", 0x02, 0x251, 0, 4, 2, 0, 255, 255, 1, MS},
        {"Breathing", 0x03, 0x251, 0, 4, 2, 0, 255, 255, 1, MS},
        {"Refill", 0x04, 0x251, 0, 4, 2, 0, 255, 255, 1, MS},
        {"Custom", CUSTOM_VALUE, 0x230, 0, 0, 0, 0, 255, 255, 0, MODE_COLORS_PER_LED},
        {"Off", off, 0x200, 0, 0, 0, 0, 0, 0, 0, MODE_COLORS_NONE},
    }};
}

// The colour bytes an effect takes: the mode's first colour for 1 to 4,
// black for the others.
inline std::array<uint8_t, 3> EffectColor(const mode& m)
{
    const rgb_color c = (m.value >= 0x01 && m.value <= 0x04 && !m.colors.empty()) ? m.colors[0] : 0;
    return {static_cast<uint8_t>(RGBGetRValue(c)), static_cast<uint8_t>(RGBGetGValue(c)),
            static_cast<uint8_t>(RGBGetBValue(c))};
}
}
