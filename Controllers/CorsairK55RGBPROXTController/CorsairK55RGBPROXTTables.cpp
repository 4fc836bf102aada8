#include "CorsairK55RGBPROXTTables.h"

#include <iterator>

namespace
{
constexpr K55ProXTKey KEYS[] = {
    {"Key: G1", 127},            {"Key: G2", 128},            {"Key: G3", 129},
    {"Key: G4", 130},            {"Key: G5", 131},            {"Key: G6", 132},
    {"Key: Escape", 37},         {"Key: `", 49},              {"Key: Tab", 39},
    {"Key: Caps Lock", 53},      {"Key: Left Shift", 102},    {"Key: Left Control", 101},
    {"Key: 1", 26},              {"Key: \\ (ISO)", 96},       {"Key: Left Windows", 104},
    {"Key: F1", 54},             {"Key: 2", 27},              {"Key: Q", 16},
    {"Key: A", 0},               {"Key: Z", 25},              {"Key: Left Alt", 103},
    {"Key: F2", 55},             {"Key: 3", 28},              {"Key: W", 22},
    {"Key: S", 18},              {"Key: X", 23},              {"Key: F3", 56},
    {"Key: 4", 29},              {"Key: E", 4},               {"Key: D", 3},
    {"Key: C", 2},               {"Key: F4", 57},             {"Key: 5", 30},
    {"Key: R", 17},              {"Key: F", 5},               {"Key: V", 21},
    {"Key: 6", 31},              {"Key: F5", 58},             {"Key: 7", 32},
    {"Key: T", 19},              {"Key: G", 6},               {"Key: B", 1},
    {"Key: Space", 40},          {"Key: F6", 59},             {"Key: 8", 33},
    {"Key: Y", 24},              {"Key: H", 7},               {"Key: F7", 60},
    {"Key: 9", 34},              {"Key: U", 20},              {"Key: J", 9},
    {"Key: N", 13},              {"Key: F8", 61},             {"Key: 0", 35},
    {"Key: I", 8},               {"Key: K", 10},              {"Key: M", 12},
    {"Key: O", 14},              {"Key: L", 11},              {"Key: ,", 50},
    {"Key: F9", 62},             {"Key: -", 41},              {"Key: P", 15},
    {"Key: ;", 47},              {"Key: .", 51},              {"Key: Right Alt", 107},
    {"Key: F10", 63},            {"Key: =", 42},              {"Key: [", 43},
    {"Key: '", 48},              {"Key: /", 52},              {"Key: Right Fn", 118},
    {"Key: F11", 64},            {"Key: Backspace", 38},      {"Key: ]", 44},
    {"Key: #", 46},              {"Key: Right Shift", 106},   {"Key: Menu", 97},
    {"Key: F12", 65},            {"Key: Enter", 36},          {"Key: Right Control", 105},
    {"Key: Print Screen", 66},   {"Key: Insert", 69},         {"Key: Delete", 72},
    {"Key: Left Arrow", 76},     {"Key: Scroll Lock", 67},    {"Key: Home", 70},
    {"Key: End", 73},            {"Key: Up Arrow", 78},       {"Key: Down Arrow", 77},
    {"Key: Pause/Break", 68},    {"Key: Page Up", 71},        {"Key: Page Down", 74},
    {"Key: Right Arrow", 75},    {"Key: Num Lock", 79},       {"Key: Number Pad 7", 91},
    {"Key: Number Pad 4", 88},   {"Key: Number Pad 1", 85},   {"Key: Number Pad 0", 94},
    {"Key: Number Pad /", 80},   {"Key: Number Pad 8", 92},   {"Key: Number Pad 5", 89},
    {"Key: Number Pad 2", 86},   {"Key: Number Pad *", 81},   {"Key: Number Pad 9", 93},
    {"Key: Number Pad 6", 90},   {"Key: Number Pad 3", 87},   {"Key: Number Pad .", 95},
    {"Key: Number Pad -", 82},   {"Key: Number Pad +", 83},   {"Key: Number Pad Enter", 84},
};

constexpr uint32_t NA = 0xFFFFFFFF;

constexpr uint32_t KEY_MAP[6][24] = {
    {0, 6, NA, 15, 21, 26, 31, NA, 37, 43, 47, 52, NA, 60, 66, 72, 78, 81, 85, 90, NA, NA, NA, NA},
    {1, 7, 12, 16, 22, 27, 32, 36, 38, 44, 48, 53, NA, 61, 67, 73, NA, 82, 86, 91, 94, 99, 103, 108},
    {2, 8, NA, 17, 23, 28, 33, NA, 39, 45, 49, 54, 57, 62, 68, 74, 79, 83, 87, 92, 95, 100, 104, 109},
    {3, 9, NA, 18, 24, 29, 34, NA, 40, 46, 50, 55, 58, 63, 69, 75, NA, NA, NA, NA, 96, 101, 105, NA},
    {4, 10, 13, 19, 25, 30, 35, NA, 41, NA, 51, 56, 59, 64, 70, 76, NA, NA, 88, NA, 97, 102, 106, 110},
    {5, 11, 14, 20, NA, NA, NA, NA, 42, NA, NA, NA, NA, 65, 71, 77, 80, 84, 89, 93, 98, NA, 107, NA},
};

// Not the LED order: the order in which the keyboard takes the keys of an effect.
constexpr uint8_t EFFECT_KEY_IDS[] = {
    112, 110, 78, 77, 76, 101, 111, 44, 75, 74, 73, 72, 71, 70, 69, 5, 25, 6, 27, 29, 100, 106, 52, 107, 108, 105,
    56, 55, 54, 16, 17, 22, 4, 57, 47, 19, 18, 12, 24, 51, 15, 14, 13, 11, 10, 9, 7, 39, 122, 38, 37, 36, 35, 34,
    33, 32, 28, 23, 21, 8, 26, 20, 43, 45, 63, 62, 61, 60, 59, 58, 41, 31, 30, 53, 68, 67, 66, 65, 64, 98, 0, 91,
    90, 89, 94, 93, 92, 136, 135, 134, 133, 132, 131, 99, 83, 79, 97, 96, 95, 88, 87, 86, 85, 84, 42, 46, 40, 50,
    48, 81, 80, 82, 109,
};
}

std::span<const K55ProXTKey> K55ProXTKeys()
{
    return KEYS;
}

matrix_map K55ProXTKeyMap()
{
    matrix_map map;
    map.Set(std::size(KEY_MAP), std::size(KEY_MAP[0]), &KEY_MAP[0][0]);
    return map;
}

std::span<const uint8_t> K55ProXTEffectKeyIds()
{
    return EFFECT_KEY_IDS;
}
