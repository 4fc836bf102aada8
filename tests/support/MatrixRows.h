#pragma once

// A matrix map as the device's table gives it: one text per row, cells
// separated by spaces, "." for an empty cell (0xFFFFFFFF). Compared whole,
// with the first differing cell named.

#include "RGBControllerTypes.h"

#include <gtest/gtest.h>

#include <span>
#include <sstream>
#include <string>
#include <vector>

inline std::vector<uint32_t> MatrixCells(std::span<const char* const> rows, uint32_t columns)
{
    std::vector<uint32_t> cells;
    for(const char* row : rows)
    {
        std::istringstream in(row);
        std::string        cell;
        uint32_t           n = 0;
        while(in >> cell && n < columns)
        {
            cells.push_back(cell == "." ? 0xFFFFFFFFu : static_cast<uint32_t>(std::stoul(cell, nullptr, 0)));
            n++;
        }
        EXPECT_EQ(n, columns) << "row text too short: " << row;
    }
    return cells;
}

// `columns` may be fewer than a row text holds: the map then takes the
// leading columns of each row.
inline void ExpectMatrixRows(const matrix_map& map, std::span<const char* const> rows, uint32_t columns)
{
    ASSERT_EQ(map.height, rows.size());
    ASSERT_EQ(map.width, columns);
    const std::vector<uint32_t> want = MatrixCells(rows, columns);
    ASSERT_EQ(map.map.size(), want.size());
    for(size_t i = 0; i < want.size(); i++)
    {
        EXPECT_EQ(map.map[i], want[i]) << "row " << i / columns << ", column " << i % columns;
    }
}
