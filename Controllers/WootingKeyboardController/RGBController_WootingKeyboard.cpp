/*
 * Turns the model's layout table into LEDs and a matrix map once, at construction, giving each LED
 * the frame cell of its key as its value. An update places the colours by those values on the
 * full-size grid and passes it to the controller, so this code does not depend on the wire format.
 */
#include "RGBController_WootingKeyboard.h"

#include "Controllers/Common/KeyboardMatrixZone.h"
#include "LogManager.h"
#include "RGBControllerHelpers.h"
#include "WootingKeyboardLayouts.h"

#include <array>
#include <vector>

namespace
{
const char* const  LOG_PREFIX        = "[Wooting] ";
constexpr int32_t  DIRECT_MODE_VALUE = 0xFFFF;
}

RGBController_WootingKeyboard::RGBController_WootingKeyboard(WootingKeyboardController* controller_ptr)
    : controller(controller_ptr)
{
    LOG_DEBUG("%sAdding meta data", LOG_PREFIX);
    name        = controller->GetName();
    vendor      = controller->GetVendor();
    type        = DEVICE_TYPE_KEYBOARD;
    description = controller->GetDescription();
    location    = controller->GetLocation();
    serial      = controller->GetSerial();

    LOG_DEBUG("%sAdding modes", LOG_PREFIX);
    modes.push_back(MakeDirectMode(DIRECT_MODE_VALUE));

    SetupZones();
}

RGBController_WootingKeyboard::~RGBController_WootingKeyboard()
{
    // Comes before the reset because DeviceUpdateLEDs dereferences the controller and must not run
    // once it is gone.
    Shutdown();
    controller.reset();
}

void RGBController_WootingKeyboard::SetupZones()
{
    const WootingLayout& layout = WootingLayoutOf(controller->GetWootingType());

    std::vector<uint32_t> cells;
    cells.reserve(static_cast<std::size_t>(layout.rows) * layout.columns);
    for(uint8_t row = 0; row < layout.rows; row++)
    {
        for(uint8_t col = 0; col < layout.columns; col++)
        {
            const char* key_name = WootingKeyName(layout, row, col);
            if(!key_name)
            {
                cells.push_back(NO_KEY);
                continue;
            }
            // The index is taken before the push, so the cell points at the LED added just below.
            // Index and value differ once a gap has passed: on the full-size layout F1, at row 0
            // and column 2, is LED 1 with value 2.
            cells.push_back(static_cast<uint32_t>(leds.size()));
            led key;
            key.name  = key_name;
            key.value = WootingKeyValue(layout, row, col);
            leds.push_back(key);
        }
    }

    // The device takes the zone's name as well: both end in " zone", as
    // saved profiles know them.
    name.append(" zone");

    zone keyboard;
    keyboard.name       = name;
    keyboard.type       = ZONE_TYPE_MATRIX;
    keyboard.leds_min   = static_cast<uint32_t>(leds.size());
    keyboard.leds_max   = keyboard.leds_min;
    keyboard.leds_count = keyboard.leds_min;
    keyboard.matrix_map.Set(layout.rows, layout.columns, cells.data());
    zones.push_back(keyboard);

    SetupColors();
}

void RGBController_WootingKeyboard::DeviceUpdateLEDs()
{
    // Starts zeroed, so cells that hold no key on this model go out as black.
    std::array<rgb_color, WOOTING_FRAME_CELLS> frame{};
    for(std::size_t i = 0; i < leds.size() && i < colors.size(); i++)
    {
        // Keeps a value outside the 126 cells from writing past the array.
        if(leds[i].value < frame.size())
        {
            frame[leds[i].value] = colors[i];
        }
    }
    controller->SendDirect(frame.data(), frame.size());
}
