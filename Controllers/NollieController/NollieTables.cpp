#include "NollieController.h"

#include <iterator>

namespace
{
const uint32_t IDENTITY_MAP[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                   16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
const uint32_t MAP_32[32]       = {5,  4,  3,  2,  1,  0,  15, 14, 26, 27, 28, 29, 30, 31, 8,  9,
                                   19, 18, 17, 16, 7,  6,  25, 24, 23, 22, 21, 20, 13, 12, 11, 10};
const uint32_t MAP_16A[16]      = {19, 18, 17, 16, 24, 25, 26, 27, 20, 21, 22, 23, 31, 30, 29, 28};
const uint32_t MAP_16B[16]      = {3, 2, 1, 0, 8, 9, 10, 11, 4, 5, 6, 7, 15, 14, 13, 12};

constexpr NollieReportKind LARGE = NollieReportKind::Large;
constexpr NollieReportKind SMALL = NollieReportKind::Small;
constexpr NollieColorOrder GRB   = NollieColorOrder::GRB;
constexpr NollieColorOrder RGB   = NollieColorOrder::RGB;
}

// Name, ids, interface, channels, LEDs per channel, map, report kind, stride, colour order,
// option zone, LED counts on resize.
const NollieModel NOLLIE_MODELS[] = {
    {"Nollie 16CH",     0x3061, 0x4716, -1, 16, 256, MAP_16A,      LARGE, 0,  GRB, -1, false},
    {"Nollie 1CH",      0x16D2, 0x1F11, -1, 1,  630, IDENTITY_MAP, SMALL, 30, GRB, -1, true},
    {"Nollie 28 12",    0x16D2, 0x1616, -1, 1,  42,  IDENTITY_MAP, SMALL, 2,  RGB, -1, false},
    {"Nollie 28 L1",    0x16D2, 0x1617, -1, 8,  525, IDENTITY_MAP, SMALL, 25, RGB, -1, false},
    {"Nollie 28 L2",    0x16D2, 0x1618, -1, 8,  525, IDENTITY_MAP, SMALL, 25, RGB, -1, false},
    {"Nollie 32CH",     0x3061, 0x4714, -1, 32, 256, MAP_32,       LARGE, 0,  GRB, 26, false},
    {"Nollie 8CH",      0x16D2, 0x1F01, -1, 8,  126, IDENTITY_MAP, SMALL, 6,  GRB, -1, false},
    {"Nollie 16_OS2_1", 0x16D5, 0x2A16, 0,  16, 256, MAP_16B,      LARGE, 0,  GRB, -1, false},
    {"Nollie 16_OS2",   0x16D5, 0x4716, -1, 16, 256, MAP_16B,      LARGE, 0,  GRB, -1, false},
    {"Nollie 1_OS2_1",  0x16D5, 0x2A01, 2,  1,  630, IDENTITY_MAP, SMALL, 30, GRB, -1, false},
    {"Nollie 1_OS2",    0x16D5, 0x1F11, -1, 1,  630, IDENTITY_MAP, SMALL, 30, GRB, -1, false},
    {"Nollie 32_OS2_1", 0x16D5, 0x2A32, 0,  32, 256, MAP_32,       LARGE, 0,  GRB, -1, false},
    {"Nollie 32_OS2",   0x16D5, 0x4714, -1, 32, 256, MAP_32,       LARGE, 0,  GRB, -1, false},
    {"Nollie 8_OS2_1",  0x16D5, 0x2A08, 2,  8,  126, IDENTITY_MAP, SMALL, 6,  GRB, -1, false},
    {"Nollie 8_OS2",    0x16D5, 0x1F01, -1, 8,  126, IDENTITY_MAP, SMALL, 6,  GRB, -1, false},
    {"Prism8 8_OS2_1",  0x16D5, 0x2C08, 2,  8,  126, IDENTITY_MAP, SMALL, 6,  GRB, -1, false},
};

const std::size_t NOLLIE_MODEL_COUNT = std::size(NOLLIE_MODELS);
