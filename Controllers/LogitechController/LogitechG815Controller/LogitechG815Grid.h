#pragma once

// The key grid of the G813/G815: cells are LED indices of its key table.

#include <cstdint>

constexpr uint32_t LOGITECH_G815_GRID_ROWS    = 7;
constexpr uint32_t LOGITECH_G815_GRID_COLUMNS = 27;
extern const uint32_t LogitechG815Grid[LOGITECH_G815_GRID_ROWS * LOGITECH_G815_GRID_COLUMNS];
