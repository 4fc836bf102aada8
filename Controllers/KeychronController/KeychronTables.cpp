/*
 * Static data for the QMK Keychron controllers: position corrections per product id, with their
 * lookup, and the table of lighting modes.
 */
#include "QMKKeychronController.h"

#include <algorithm>
#include <array>

// Position corrections of the models whose firmware reports a matrix position
// that differs from the key's place on the board.
namespace
{
// The first five entries form a chain: the LED reported at column 9 moves to 10, the one reported
// at 10 moves to 11, and so on. They must be matched against unmodified positions.
constexpr KeychronCorrection K_0106[] = {{0, 9, 0, 10},  {0, 10, 0, 11}, {0, 11, 0, 12}, {0, 12, 0, 13},
                                         {0, 13, 0, 14}, {3, 13, 3, 12}, {4, 13, 4, 12}};
constexpr KeychronCorrection K_0121[] = {{3, 12, 2, 16}, {3, 13, 3, 12}, {3, 14, 0, 16},
                                         {3, 15, 1, 16}, {4, 13, 4, 12}, {4, 14, 5, 16}};
constexpr KeychronCorrection K_0140[] = {{2, 13, 2, 12}, {3, 13, 3, 12}};
constexpr KeychronCorrection K_0230[] = {{3, 13, 3, 12}, {4, 13, 4, 12}};

// Keep the rows in ascending product id, as the binary search depends on it, and keep each count
// equal to its array's length.
const KeychronCorrectionEntry ENTRIES[] = {
    {0x0106, 7, K_0106},
    {0x0121, 6, K_0121},
    {0x0140, 2, K_0140},
    {0x0230, 2, K_0230},
};
}

const std::span<const KeychronCorrectionEntry> KeychronPositionCorrections(ENTRIES);

const KeychronCorrectionEntry* FindKeychronCorrections(uint16_t product_id)
{
    auto it = std::lower_bound(KeychronPositionCorrections.begin(), KeychronPositionCorrections.end(), product_id,
                               [](const KeychronCorrectionEntry& e, uint16_t pid) { return e.product_id < pid; });
    // lower_bound yields the first id not below the one sought, so equality must still be tested:
    // 0x0130 lands on 0x0140 and returns null.
    return (it != KeychronPositionCorrections.end() && it->product_id == product_id) ? &*it : nullptr;
}

// SetMode sends the low byte of the value as the effect number. Direct's 0xFFFF is handled
// separately there and selects effect 23, one past the last effect listed here.
const KeychronModeRow QMKKeychronModes[23] = {
    {"Direct", 0xFFFF, 0x20},
    {"Solid Color", 1, 0x140},
    {"Breathing", 2, 0x141},
    {"Band Spiral", 3, 0x141},
    {"Cycle All", 4, 0x191},
    {"Cycle Left Right", 5, 0x191},
    {"Cycle Up Down", 6, 0x191},
    {"Rainbow Moving Chevron", 7, 0x191},
    {"Cycle Out In", 8, 0x191},
    {"Cycle Out In Dual", 9, 0x191},
    {"Cycle Pinwheel", 10, 0x191},
    {"Cycle Spiral", 11, 0x191},
    {"Dual Beacon", 12, 0x191},
    {"Rainbow Beacon", 13, 0x191},
    {"Jellybean Raindrops", 14, 0x190},
    {"Pixel Rain", 15, 0x190},
    {"Typing Heatmap", 16, 0x190},
    {"Digital Rain", 17, 0x181},
    {"Solid Reactive Simple", 18, 0x141},
    {"Solid Reactive Multiwide", 19, 0x141},
    {"Solid Reactive Multinexus", 20, 0x141},
    {"Splash", 21, 0x191},
    {"Solid Splash", 22, 0x141},
};
