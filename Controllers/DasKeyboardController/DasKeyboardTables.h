#pragma once

#include "Controllers/Common/KeyboardMatrixZone.h"

#include <cstddef>
#include <cstdint>

constexpr std::size_t DAS_KEYBOARD_LED_COUNT = 131;
constexpr uint32_t    DAS_KEYBOARD_ROWS      = 7;
constexpr uint32_t    DAS_KEYBOARD_COLUMNS   = 21;

extern const char* const DAS_KEYBOARD_KEY_NAMES[DAS_KEYBOARD_LED_COUNT];
extern const uint32_t    DAS_KEYBOARD_US_MATRIX[DAS_KEYBOARD_ROWS * DAS_KEYBOARD_COLUMNS];
extern const uint32_t    DAS_KEYBOARD_EU_MATRIX[DAS_KEYBOARD_ROWS * DAS_KEYBOARD_COLUMNS];
