#pragma once

// The keys of the VK99 (102 LEDs) and VK99 Pro (98 LEDs): name, place in the
// 6 x 22 key map and the code the keyboard knows the key by.

#include <cstdint>
#include <vector>

struct ValkyrieKey
{
    const char* name;
    uint8_t     row;
    uint8_t     column;
    uint8_t     code;
};

constexpr uint32_t VALKYRIE_MATRIX_HEIGHT = 6;
constexpr uint32_t VALKYRIE_MATRIX_WIDTH  = 22;

// The VK99 Pro carries its lighting on interface 3; every other interface is a VK99.
constexpr int VALKYRIE_PRO_INTERFACE = 3;

// The model's keys in LED order.
const std::vector<ValkyrieKey>& ValkyrieKeys(int interface_number);
