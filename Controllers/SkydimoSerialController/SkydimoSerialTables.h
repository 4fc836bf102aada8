#pragma once

#include <cstdint>
#include <span>
#include <string>

enum skydimo_layout : uint8_t
{
    SKYDIMO_LAYOUT_VARIABLE    = 0,    // a strip the user sizes
    SKYDIMO_LAYOUT_LINE        = 1,    // a fixed line of LEDs
    SKYDIMO_LAYOUT_THREE_SIDES = 2,    // right, top, left of a screen
    SKYDIMO_LAYOUT_FOUR_SIDES  = 3,    // right, top, left, bottom
    SKYDIMO_LAYOUT_TWO_COLUMNS = 4,    // left column up, right column down
};

struct SkydimoModelInfo
{
    const char*    model;
    skydimo_layout layout;
    uint32_t       side_a;
    uint32_t       side_b;
    uint32_t       side_c;
    uint32_t       side_d;
    uint32_t       total;
    uint32_t       max_leds;    // variable-length models only; 0 keeps the default
};

std::span<const SkydimoModelInfo> SkydimoModels();

// Exact, case-sensitive match; null when the model is not in the table.
const SkydimoModelInfo* FindSkydimoModel(const std::string& model);
