#pragma once

#include <cstdint>

// The key grid of one layout. Names are read row by row from a table of
// `stride` names per row (null: no key); a key's value is its cell in the
// full-size colour frame.
struct WootingLayout
{
    uint8_t            rows;
    uint8_t            columns;
    uint8_t            stride;
    // The 60 % keyboard holds rows 1-5 of the full-size grid.
    uint8_t            frame_row_offset;
    const char* const* names;
    // One cell whose name differs from the table's (the tenkeyless keyboard
    // takes the full-size table).
    int                renamed_row  = -1;
    int                renamed_col  = -1;
    const char*        renamed_name = nullptr;
};

// The layout of a wooting_type; a type outside the table takes the
// full-size layout.
const WootingLayout& WootingLayoutOf(uint32_t type);

// Null when the cell holds no key.
const char* WootingKeyName(const WootingLayout& layout, uint8_t row, uint8_t col);
uint32_t    WootingKeyValue(const WootingLayout& layout, uint8_t row, uint8_t col);
