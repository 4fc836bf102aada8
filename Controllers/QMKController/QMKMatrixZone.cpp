/*
 * Builds the keyboard zone in two passes over the LED records: the first finds the map's size and
 * names the LEDs, the second fills the cells once the size is known. Callers supply the record,
 * the placement test and the key code as functions, so the same code serves different protocols.
 */
#include "QMKMatrixZone.h"

#include "Controllers/Common/KeyboardMatrixZone.h"
#include "HsvColor.h"
#include "QMKKeycodeNames.h"

#include <algorithm>
#include <vector>

QMKHsvBytes QMKColorBytes(rgb_color color)
{
    hsv_color hsv = rgb_to_hsv(color);
    return {QMKHueByte(hsv.hue), hsv.saturation, hsv.value};
}

void SetupQMKMatrixZone(RGBController& device, uint16_t count, const std::function<QMKLEDRecord(uint16_t)>& record,
                        const std::function<bool(const QMKLEDRecord&)>& placed,
                        const std::function<uint16_t(uint16_t)>& keycode)
{
    uint8_t          max_row    = 0;
    uint8_t          max_column = 0;
    std::vector<led> key_leds(count);
    for(uint16_t i = 0; i < count; i++)
    {
        QMKLEDRecord rec = record(i);
        if(placed(rec))
        {
            max_row    = std::max(max_row, rec[3]);
            max_column = std::max(max_column, rec[4]);
        }
        key_leds[i].name = QMKKeycodeName(keycode(i));
    }
    // A largest row of 255 wraps to height 0; the bounds test below then places no LED.
    uint32_t              height = static_cast<uint8_t>(max_row + 1);
    uint32_t              width  = static_cast<uint8_t>(max_column + 1);
    std::vector<uint32_t> cells(height * width, NO_KEY);
    for(uint16_t i = 0; i < count; i++)
    {
        QMKLEDRecord rec = record(i);
        if(placed(rec) && rec[3] < height && rec[4] < width)
        {
            // Cells run row by row: with width 15, row 2 and column 3 give cell 33.
            cells[rec[3] * width + rec[4]] = i;
        }
    }
    SetupKeyboardMatrixZone(device, std::move(key_leds), height, width, cells);
}
