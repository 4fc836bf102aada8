#pragma once

// Effect numbers shared by the ENE-style lighting chips: three effects have a
// random-colour form with its own number.

#include "RGBControllerTypes.h"

#include <cstdint>
#include <span>

struct ENERandomForm
{
    int32_t value;    // the effect with its own colours
    int32_t random;   // the same effect with random colours
};

// Breathing, Chase Fade, Chase.
inline constexpr ENERandomForm ENE_RANDOM_FORMS[] = {{2, 6}, {7, 8}, {9, 10}};

// The chip's number for effect `value` in its random-colour form; `value`
// itself where the effect has none.
constexpr int32_t ENERandomValueOf(int32_t value)
{
    for(const ENERandomForm& f : ENE_RANDOM_FORMS)
    {
        if(f.value == value)
        {
            return f.random;
        }
    }
    return value;
}

// The mode value and colour mode that an effect number read from the chip stands for.
struct ENEReadBack
{
    int32_t  value;
    uint32_t color_mode;
};

// A random form reads back as its effect with random colours, an effect of
// `colourless` with no colours, any other with per-LED colours.
constexpr ENEReadBack ENEReadBackOf(uint8_t chip_mode, std::span<const uint8_t> colourless)
{
    for(const ENERandomForm& f : ENE_RANDOM_FORMS)
    {
        if(f.random == chip_mode)
        {
            return {f.value, MODE_COLORS_RANDOM};
        }
    }
    for(uint8_t effect : colourless)
    {
        if(effect == chip_mode)
        {
            return {chip_mode, MODE_COLORS_NONE};
        }
    }
    return {chip_mode, MODE_COLORS_PER_LED};
}
