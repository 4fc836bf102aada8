#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A Keyrox key layout: the matrix (LED index per cell, NO_KEY for none),
// key names and the payload slot of each key, both by LED index. LED indexes
// grow along the row-major scan of the matrix.
struct keyrox_layout
{
    uint32_t                 width;
    uint32_t                 height;
    std::vector<uint32_t>    matrix;
    std::vector<std::string> key_names;
    std::vector<uint32_t>    sequence_positions;
};

extern const keyrox_layout keyrox_tkl_layout;
