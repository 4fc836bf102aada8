#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The light board's tile walk: where each tile's LEDs land in the grid.
struct LightBoardLayout
{
    static constexpr std::size_t GRID_CELLS = 1024;
    static constexpr uint32_t    NO_LED     = 0xFFFFFFFF;

    uint32_t                             led_count = 0;
    std::array<uint32_t, GRID_CELLS>     grid;
};

// Reads the 128-byte layout block: tile bytes 0-119, then scale, rotation,
// column and row offsets, grid columns and rows.
LightBoardLayout BuildLightBoardLayout(const uint8_t* layout);
