#include "RGBController_MNTKeyboard.h"

#include "RGBControllerHelpers.h"

#include <vector>

RGBController_MNTKeyboard::RGBController_MNTKeyboard(MNTKeyboardController* controller_ptr,
                                                     const std::string& keyboard_name,
                                                     const MNTKeyboardLayout& layout)
    : layout(layout), controller(controller_ptr)
{
    name        = keyboard_name;
    description = keyboard_name;
    vendor      = "MNT Research";
    type        = DEVICE_TYPE_KEYBOARD;
    location    = controller->GetLocation();

    modes.push_back(MakeDirectMode(0));

    const uint32_t columns = controller->GetColumns();
    const uint32_t count   = MNTKeyboardController::ROWS * columns;
    zone keys;
    keys.type       = ZONE_TYPE_MATRIX;
    keys.leds_count = count;
    keys.matrix_map.Set(MNTKeyboardController::ROWS, columns, layout.matrix);
    zones.push_back(keys);
    for(uint32_t i = 0; i < count; i++)
    {
        led l;
        l.name = layout.led_names[i];
        leds.push_back(l);
    }
    SetupColors();

    SetAllColors(ToRGBColor(0xFF, 0xFF, 0xFF));
    DeviceUpdateLEDs();
}

RGBController_MNTKeyboard::~RGBController_MNTKeyboard()
{
    Shutdown();
    controller.reset();
}

void RGBController_MNTKeyboard::DeviceUpdateLEDs()
{
    std::vector<uint8_t> rows;
    rows.reserve(colors.size() * 3);
    for(rgb_color c : colors)
    {
        rows.push_back(static_cast<uint8_t>(RGBGetBValue(c)));
        rows.push_back(static_cast<uint8_t>(RGBGetGValue(c)));
        rows.push_back(static_cast<uint8_t>(RGBGetRValue(c)));
    }
    controller->SendColors(rows);
}

void RGBController_MNTKeyboard::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_MNTKeyboard::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

RGBController_MNTReformKeyboard::RGBController_MNTReformKeyboard(MNTKeyboardController* controller_ptr)
    : RGBController_MNTKeyboard(controller_ptr, "MNT Reform Keyboard", MNT_REFORM_LAYOUT)
{
}

RGBController_MNTPocketReformKeyboard::RGBController_MNTPocketReformKeyboard(MNTKeyboardController* controller_ptr)
    : RGBController_MNTKeyboard(controller_ptr, "MNT Pocket Reform Keyboard", MNT_POCKET_REFORM_LAYOUT)
{
}
