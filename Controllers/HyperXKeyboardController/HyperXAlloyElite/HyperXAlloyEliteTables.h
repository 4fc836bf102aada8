#pragma once

// The key order, matrix map and key byte positions of the Alloy Elite RGB,
// shared with the Alloy FPS RGB.

#include "RGBControllerTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr std::size_t ALLOY_ELITE_KEYS         = 106;
inline constexpr std::size_t ALLOY_ELITE_REPORT_SIZE  = 264;
inline constexpr uint8_t     ALLOY_ELITE_REPORT_ID    = 0x07;
inline constexpr uint32_t    ALLOY_ELITE_MATRIX_ROWS  = 6;
inline constexpr uint32_t    ALLOY_ELITE_MATRIX_COLS  = 23;

extern const char* const ALLOY_ELITE_KEY_NAMES[ALLOY_ELITE_KEYS];
extern const uint32_t    ALLOY_ELITE_MATRIX[ALLOY_ELITE_MATRIX_ROWS * ALLOY_ELITE_MATRIX_COLS];

// Where key LED i's byte sits in a colour plane report: bytes 8 to 149 in
// order, less the 36 that carry no key.
extern const std::array<uint8_t, ALLOY_ELITE_KEYS> ALLOY_ELITE_KEY_BYTES;

// The key LEDs, named in the device's key order, value 0.
std::vector<led> AlloyEliteKeyLEDs();

enum class AlloyElitePlane : uint8_t
{
    Red,
    Green,
    Blue,
};

// One colour plane report of the keys: `head` in bytes 0 to 3, then one byte
// of `plane` for each of the first 106 colours at its key byte; a key past
// the list's end stays 0.
std::array<uint8_t, ALLOY_ELITE_REPORT_SIZE> AlloyEliteKeyPlaneReport(const std::array<uint8_t, 4>& head,
                                                                      const std::vector<rgb_color>& colors,
                                                                      AlloyElitePlane plane);
