#pragma once

// The G915's keys: names, their block and code (an LED's value is
// block x 256 + code), and the key grids of the full keyboard and the TKL.

#include <cstddef>
#include <cstdint>

struct LogitechG915Key
{
    const char* name;
    uint8_t     block;
    uint8_t     code;
};

constexpr std::size_t G915_KEY_COUNT     = 117;
// The TKL has the first 95 keys: no number pad, no G keys.
constexpr std::size_t G915_TKL_KEY_COUNT = 95;

constexpr uint32_t G915_GRID_ROWS         = 7;
constexpr uint32_t G915_GRID_COLUMNS      = 27;
constexpr uint32_t G915_TKL_GRID_COLUMNS  = 20;

extern const LogitechG915Key G915_KEYS[G915_KEY_COUNT];
extern const uint32_t        G915_GRID[G915_GRID_ROWS * G915_GRID_COLUMNS];
extern const uint32_t        G915_TKL_GRID[G915_GRID_ROWS * G915_TKL_GRID_COLUMNS];

// The code the keyboard takes for a key on the wire.
uint8_t LogitechG915WireKeyCode(uint8_t block, uint8_t code);
