#pragma once

// Turns the per-LED records of a keyboard speaking the QMK LED protocol into
// a "Keyboard" grid and an "Underglow" grid: the most frequent distance
// between neighbours of a row is one column, each distinct y one row.

#include "QMKLumivexController.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>
#include <vector>

using QMKGrid = std::vector<std::vector<uint32_t>>;

constexpr uint8_t QMK_NO_POSITION = 255;

// The distinct y values of the first `count` points, ascending.
std::vector<uint8_t> QMKRows(const std::vector<QMKLumivexPoint>& positions, size_t count);
uint32_t             CalculateDivisor(const std::vector<QMKLumivexPoint>& positions, const std::vector<uint8_t>& rows,
                                      const std::string& device_name);
// Fills both grids (rows x (255 / divisor + 10) cells) from the first
// `total` LEDs; an LED that finds no free cell in its row is left out.
void PlaceLEDs(const std::vector<uint8_t>& rows, uint32_t divisor, const std::vector<QMKLumivexPoint>& positions,
               const std::vector<uint32_t>& flags, uint32_t total, QMKGrid& key_grid, QMKGrid& ug_grid,
               const std::string& device_name);
// Cuts empty key rows, at most one leading column and the empty columns on
// the right.
void TrimMatrices(QMKGrid& key_grid, QMKGrid& ug_grid, bool has_underglow, const std::string& device_name);

struct QMKLumivexLayoutInput
{
    std::string                  device_name;
    uint32_t                     total = 0;
    std::vector<QMKLumivexPoint> positions;
    std::vector<uint32_t>        flags;
    std::vector<std::string>     names;
    std::vector<rgb_color>       colors;
    // Revisions D and E: the keyboard's index of each entry.
    const std::vector<uint32_t>* values          = nullptr;
    bool                         underglow_names = true;
};

struct QMKLumivexLayout
{
    uint32_t               key_count = 0;
    uint32_t               ug_count  = 0;
    matrix_map             key_map;
    matrix_map             ug_map;
    std::vector<led>       leds;
    std::vector<rgb_color> colors;
};

QMKLumivexLayout BuildQMKLumivexLayout(const QMKLumivexLayoutInput& in);
