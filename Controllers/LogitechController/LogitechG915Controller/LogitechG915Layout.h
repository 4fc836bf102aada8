#pragma once

// The G915's keys, named and coded as the G815's but in their own order, and
// the key grids of the full keyboard and the TKL.

#include "Controllers/LogitechController/LogitechKeyboardKeys.h"

#include <cstddef>
#include <cstdint>

constexpr std::size_t G915_KEY_COUNT     = 117;
// The TKL has the first 95 keys: no number pad, no G keys.
constexpr std::size_t G915_TKL_KEY_COUNT = 95;

constexpr uint32_t G915_GRID_ROWS         = 7;
constexpr uint32_t G915_GRID_COLUMNS      = 27;
constexpr uint32_t G915_TKL_GRID_COLUMNS  = 20;

extern const uint32_t        G915_GRID[G915_GRID_ROWS * G915_GRID_COLUMNS];
extern const uint32_t        G915_TKL_GRID[G915_GRID_ROWS * G915_TKL_GRID_COLUMNS];

// The key at a G915 LED index (below G915_KEY_COUNT): a key of the shared
// table, in the G915's order.
LogitechKey LogitechG915Key(std::size_t index);
