#pragma once

// The Apex key list (the LED order of every per-key Apex), the M750's slot
// order, and the key grids per layout code.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

struct ApexKey
{
    const char* name;
    uint8_t     code;    // USB HID keyboard usage id
};

constexpr std::size_t APEX_KEY_COUNT = 112;
extern const ApexKey  APEX_KEYS[APEX_KEY_COUNT];

// The M750's report slots in its physical order; each holds a key-list index
// or APEX_M_NO_KEY.
constexpr std::size_t APEX_M_SLOT_COUNT = 132;
constexpr int16_t     APEX_M_NO_KEY     = -1;
extern const int16_t  APEX_M_LED_ORDER[APEX_M_SLOT_COUNT];

constexpr uint32_t APEX_GRID_ROWS    = 6;
constexpr uint32_t APEX_GRID_COLUMNS = 22;
constexpr uint32_t APEX_GRID_CELLS   = APEX_GRID_ROWS * APEX_GRID_COLUMNS;
// Row by row, each cell a key-list index or 0xFFFFFFFF.
extern const uint32_t APEX_DEFAULT_GRID[APEX_GRID_CELLS];

// Sets a grid cell to a key-list index; -1 empties it.
struct ApexGridEdit
{
    int32_t row;
    int32_t column;
    int32_t value;
};

struct ApexKeyName
{
    uint32_t    index;
    const char* name;
};

struct ApexLayout
{
    std::span<const ApexGridEdit> first;
    std::span<const ApexGridEdit> second;
    std::span<const ApexKeyName>  names;
};

// The layout of a five-digit layout code; null for a code without one.
const ApexLayout* FindApexLayout(const std::string& code);
