#pragma once

#include <cstdint>
#include <span>

extern const char* const ORIGINS_KEY_NAMES[107];
extern const uint32_t    ORIGINS_MATRIX[6 * 23];

// The compact boards' names: 0 to 64 shared, then the 60's or the 65's own.
extern const char* const ORIGINS_COMPACT_KEY_NAMES[65];
extern const char* const ORIGINS_60_EXTRA_NAMES[6];
extern const char* const ORIGINS_65_EXTRA_NAMES[12];
extern const uint32_t    ORIGINS_60_MATRIX[5 * 14];
extern const uint32_t    ORIGINS_65_MATRIX[5 * 15];
