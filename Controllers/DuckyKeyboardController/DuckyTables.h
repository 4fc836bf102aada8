/*
 * Declares the full-size board's key names and its key matrix, 6 * 23 = 138 cells stored row by
 * row for 132 LEDs.
 */
#pragma once

#include "Controllers/Common/KeyboardMatrixZone.h"

#include <cstddef>
#include <cstdint>

constexpr std::size_t DUCKY_FULL_LED_COUNT = 132;
constexpr uint32_t    DUCKY_ROWS           = 6;
constexpr uint32_t    DUCKY_FULL_COLUMNS   = 23;

extern const char* const DUCKY_KEY_NAMES[DUCKY_FULL_LED_COUNT];
extern const uint32_t    DUCKY_FULL_MATRIX[DUCKY_ROWS * DUCKY_FULL_COLUMNS];
