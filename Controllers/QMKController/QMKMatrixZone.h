#pragma once

// What the VialRGB and Keychron adapters share: one "Keyboard" matrix zone
// from the matrix position each LED reports, LEDs named after their key
// codes, and the hue, saturation and value bytes of a mode colour.

#include "Controllers/QMKController/QMKVialRGBController/QMKVialRGBController.h"
#include "RGBController.h"

#include <cstdint>
#include <functional>

struct QMKHsvBytes
{
    uint8_t hue        = 0;
    uint8_t saturation = 0;
    uint8_t value      = 0;
};

// rgb_to_hsv of the colour with the hue as QMKHueByte.
QMKHsvBytes QMKColorBytes(rgb_color color);

// `count` LEDs; LED i sits at (record[3], record[4]) when placed(record),
// a later LED replacing an earlier one on the same cell. The map is
// (largest row + 1) x (largest column + 1), both on 8 bits.
void SetupQMKMatrixZone(RGBController& device, uint16_t count, const std::function<QMKLEDRecord(uint16_t)>& record,
                        const std::function<bool(const QMKLEDRecord&)>& placed,
                        const std::function<uint16_t(uint16_t)>& keycode);
