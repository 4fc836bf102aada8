#pragma once

#include <cstddef>
#include <cstdint>

// LED index -> key position of the second generation (colour bytes at position x 3).
extern const uint8_t EVISION_V2_LED_MAP[106];
extern const uint8_t ENDORFY_OMNIS_LED_MAP[104];

// Matrix maps, row by row; NO_KEY marks an empty cell.
constexpr uint32_t EVISION_MATRIX_ROWS    = 6;
constexpr uint32_t EVISION_V1_COLUMNS     = 23;
constexpr uint32_t EVISION_V2_COLUMNS     = 21;
extern const uint32_t EVISION_V1_MATRIX[EVISION_MATRIX_ROWS * EVISION_V1_COLUMNS];
extern const uint32_t EVISION_V2_MATRIX[EVISION_MATRIX_ROWS * EVISION_V2_COLUMNS];
extern const uint32_t ENDORFY_OMNIS_MATRIX[EVISION_MATRIX_ROWS * EVISION_V2_COLUMNS];

// Key names without the "Key: " prefix. The Endorfy Omnis shares the first
// 70 with the EVision keyboard and has 34 of its own after them.
extern const char* const EVISION_V2_KEY_NAMES[106];
constexpr std::size_t    ENDORFY_OMNIS_SHARED_NAMES = 70;
extern const char* const ENDORFY_OMNIS_KEY_NAMES_FROM_70[34];
