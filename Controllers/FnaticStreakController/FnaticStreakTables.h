#pragma once

#include <cstdint>

constexpr uint32_t FNATIC_MATRIX_ROWS         = 6;
constexpr uint32_t FNATIC_STREAK_COLUMNS      = 22;
constexpr uint32_t FNATIC_MINI_STREAK_COLUMNS = 18;

// The Streak's key slot names (empty: a slot without a key).
extern const char* const FNATIC_STREAK_KEY_NAMES[124];
extern const uint32_t    FNATIC_STREAK_MATRIX[FNATIC_MATRIX_ROWS * FNATIC_STREAK_COLUMNS];
