#pragma once

#include "Controllers/Common/KeyboardMatrixZone.h"

#include <cstddef>
#include <cstdint>

struct DarkProjectKey
{
    const char* name;
    uint8_t     slot;
};

constexpr std::size_t DARK_PROJECT_KD3B_LED_COUNT = 87;
constexpr uint32_t    DARK_PROJECT_KD3B_ROWS      = 6;
constexpr uint32_t    DARK_PROJECT_KD3B_COLUMNS   = 18;

extern const DarkProjectKey DARK_PROJECT_KD3B_KEYS[DARK_PROJECT_KD3B_LED_COUNT];
extern const uint32_t       DARK_PROJECT_KD3B_MATRIX[DARK_PROJECT_KD3B_ROWS * DARK_PROJECT_KD3B_COLUMNS];
