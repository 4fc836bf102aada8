/*
 * Builds the keyboard's LED list and matrix zone from KeychronLayout and gives the controller the
 * frame slot of each LED.
 */
#include "RGBController_KeychronKeyboard.h"

#include "Controllers/Common/KeyboardMatrixZone.h"

RGBController_KeychronKeyboard::RGBController_KeychronKeyboard(KeychronKeyboardController* controller_ptr)
    : SequenceKeyboardRGBController(controller_ptr, "Keychron", controller_ptr->GetSerialString())
{
    SetupZones();
}

void RGBController_KeychronKeyboard::SetupZones()
{
    const KeychronKeyboardLayout layout = KeychronLayout;
    // Slots are in key-index order, so entry k must belong to LED k; for F1 that is entry 6, slot
    // 2.
    controller->SetLedSequencePositions(std::vector<uint32_t>(layout.key_slots.begin(), layout.key_slots.end()));

    // LEDs in column order, top to bottom: LED k is key k and its cell holds k.
    std::vector<led>      leds;
    std::vector<uint32_t> cells(static_cast<std::size_t>(layout.height) * layout.width, NO_KEY);
    for(uint32_t c = 0; c < layout.width; c++)
    {
        for(uint32_t r = 0; r < layout.height; r++)
        {
            int32_t k = layout.cells[r][c];
            // Skips empty cells. The loops must follow the table's column-by-column order, because
            // the cell stores k while the LED gets the next free position in leds.
            if(k < 0 || static_cast<std::size_t>(k) >= layout.key_names.size())
            {
                continue;
            }
            led l;
            l.name = layout.key_names[static_cast<std::size_t>(k)];
            leds.push_back(l);
            cells[static_cast<std::size_t>(r) * layout.width + c] = static_cast<uint32_t>(k);
        }
    }
    SetupKeyboardMatrixZone(*this, std::move(leds), layout.height, layout.width, cells);
}
