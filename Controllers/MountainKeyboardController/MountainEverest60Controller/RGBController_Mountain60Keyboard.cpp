#include "RGBController_Mountain60Keyboard.h"

#include "Controllers/Common/KeyboardMatrixZone.h"
#include "KeyboardLayoutManager/KeyboardLayoutManager.h"
#include "RGBControllerHelpers.h"

#include <vector>

namespace
{
const ModeRanges MOUNTAIN60_RANGES = {.speed = {0, 4, 2}, .brightness = {0, 4, 4}};

const ModeSpec MOUNTAIN60_MODES[] = {
    {"Direct", 7, 0x130, MODE_COLORS_PER_LED},
    {"Off", 9, 0x100, MODE_COLORS_NONE},
    {"Static", 1, 0x150, MODE_COLORS_MODE_SPECIFIC, 0, 1, 1, 1},
    {"Rainbow Wave", 2, 0x197, MODE_COLORS_RANDOM},
    {"ColorWave", 2, 0x157, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 1},
    {"Tornado", 3, 0x1D3, MODE_COLORS_MODE_SPECIFIC, 0, 1, 1, 1},
    {"Breathing", 4, 0x1D1, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 1},
    {"Reactive", 5, 0x151, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 1},
    {"Matrix", 6, 0x151, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 1},
    {"Yeti", 8, 0x151, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 1},
};

// Device key codes of the sixty-percent base keys, in key order.
const std::vector<uint32_t> MOUNTAIN60_KEY_VALUES = {
    0,  22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 42, 43,  44,  45,  46,  47,  48,  49,
    50, 51, 52, 53, 54, 55, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72,  73,  74,  76,  84,  85,  86,
    87, 88, 89, 90, 91, 92, 93, 94, 97, 99, 56, 105, 106, 107, 110, 113, 115, 119, 120, 121,
};

// Moves the arrows and the right shift block, then adds the edge LEDs (codes
// 126 to 169 round the key block, 170 to 191 round the number pad) and the
// number-pad keys.
const std::vector<keyboard_led> MOUNTAIN60_KEY_EDITS = {
    {0, 4, 13, 120, "Key: Down Arrow", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 4, 12, 119, "Key: Left Arrow", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 4, 14, 121, "Key: Right Arrow", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 4, 14, 121, "Key: Right Arrow", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 3, 13, 99, "Key: Up Arrow", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 3, 11, 94, "Key: /", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 3, 12, 97, "Key: Right Shift", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 3, 2, 85, "Key: Z", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 3, 3, 86, "Key: X", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 3, 4, 87, "Key: C", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 3, 5, 88, "Key: B", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 3, 6, 89, "Key: V", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 3, 7, 90, "Key: N", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 3, 8, 91, "Key: M", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 3, 9, 92, "Key: ,", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 3, 10, 93, "Key: .", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 3, 14, 56, "Key: Delete", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 2, 13, 76, "Key: Enter", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 3, 0, 84, "Key: Left Shift", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 0, 0, 126, "Edge 1", "", KEYBOARD_OPCODE_INSERT_ROW},
    {0, 0, 1, 127, "Edge 2", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 0, 2, 128, "Edge 3", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 0, 3, 129, "Edge 4", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 0, 4, 130, "Edge 5", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 0, 5, 131, "Edge 6", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 0, 6, 132, "Edge 7", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 0, 7, 133, "Edge 8", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 0, 8, 134, "Edge 9", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 0, 9, 135, "Edge 10", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 0, 10, 136, "Edge 11", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 0, 11, 137, "Edge 12", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 0, 12, 138, "Edge 13", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 0, 13, 139, "Edge 14", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 0, 14, 140, "Edge 15", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 0, 15, 141, "Edge 16", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 0, 0, 169, "Edge 44", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 1, 0, 168, "Edge 43", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 2, 0, 167, "Edge 42", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 3, 0, 166, "Edge 41", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 4, 0, 165, "Edge 40", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 5, 0, 164, "Edge 39", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 6, 0, 1, "", "", KEYBOARD_OPCODE_INSERT_ROW},
    {0, 6, 0, 163, "Edge 38", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 6, 1, 162, "Edge 37", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 6, 2, 161, "Edge 36", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 6, 3, 160, "Edge 35", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 6, 4, 159, "Edge 34", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 6, 5, 158, "Edge 33", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 6, 6, 157, "Edge 32", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 6, 7, 156, "Edge 31", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 6, 8, 155, "Edge 30", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 6, 9, 154, "Edge 29", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 6, 10, 153, "Edge 28", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 6, 11, 152, "Edge 27", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 6, 12, 151, "Edge 26", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 6, 13, 150, "Edge 25", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 6, 14, 149, "Edge 24", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 6, 15, 148, "Edge 23", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 1, 16, 142, "Edge 17", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 2, 16, 143, "Edge 18", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 3, 16, 144, "Edge 19", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 4, 16, 145, "Edge 20", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 5, 16, 146, "Edge 21", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 6, 16, 147, "Edge 22", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 6, 16, 147, "Edge 22", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 0, 17, 191, "Numpad Edge 22", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 1, 17, 190, "Numpad Edge 21", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 2, 17, 189, "Numpad Edge 20", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 3, 17, 188, "Numpad Edge 19", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 4, 17, 187, "Numpad Edge 18", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 5, 17, 186, "Numpad Edge 17", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 0, 18, 170, "Numpad Edge 1", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 0, 19, 171, "Numpad Edge 2", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 0, 20, 172, "Numpad Edge 3", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 0, 21, 173, "Numpad Edge 4", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 0, 22, 174, "Numpad Edge 5", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 6, 17, 185, "Numpad Edge 12", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 6, 18, 184, "Numpad Edge 13", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 6, 19, 183, "Numpad Edge 14", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 6, 20, 182, "Numpad Edge 15", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 6, 21, 181, "Numpad Edge 16", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 1, 22, 175, "Numpad Edge 6", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 2, 22, 176, "Numpad Edge 7", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 3, 22, 177, "Numpad Edge 8", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 4, 22, 178, "Numpad Edge 9", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 5, 22, 179, "Numpad Edge 10", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 6, 22, 180, "Numpad Edge 11", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 6, 22, 180, "Numpad Edge 11", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 1, 18, 38, "Key: Num Lock", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 1, 19, 39, "Key: Number Pad /", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 1, 20, 40, "Key: Number Pad *", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 1, 21, 41, "Key: Number Pad -", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 2, 18, 59, "Key: Number Pad 7", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 2, 19, 60, "Key: Number Pad 8", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 2, 20, 61, "Key: Number Pad 9", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 2, 21, 62, "Key: Number Pad +", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 3, 18, 80, "Key: Number Pad 4", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 3, 19, 81, "Key: Number Pad 5", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 3, 20, 82, "Key: Number Pad 6", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 4, 18, 101, "Key: Number Pad 1", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 4, 19, 102, "Key: Number Pad 2", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 4, 20, 103, "Key: Number Pad 3", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 5, 18, 122, "Key: Number Pad 0", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 5, 20, 124, "Key: Number Pad .", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 5, 21, 125, "Key: Number Pad Enter", "", KEYBOARD_OPCODE_SWAP_KEY},
};
}

RGBController_Mountain60Keyboard::RGBController_Mountain60Keyboard(Mountain60KeyboardController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Mountain";
    description = "Mountain Everest Keyboard 60% Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();
    type        = DEVICE_TYPE_KEYBOARD;

    AppendModes(modes, MOUNTAIN60_MODES, MOUNTAIN60_RANGES);
    active_mode = 0;

    SetupZones();
    controller->StartKeepAlive();
}

RGBController_Mountain60Keyboard::~RGBController_Mountain60Keyboard()
{
    Shutdown();
    controller->StopKeepAlive();
    controller.reset();
}

void RGBController_Mountain60Keyboard::SetupZones()
{
    layout_values values;
    values.key_values = MOUNTAIN60_KEY_VALUES;
    KeyboardLayoutManager layout(KEYBOARD_LAYOUT_ANSI_QWERTY, KEYBOARD_SIZE_SIXTY, values);
    layout.ChangeKeys(MOUNTAIN60_KEY_EDITS);
    SetupLayoutMatrixZone(*this, layout, "Mountain Everest 60");
}

void RGBController_Mountain60Keyboard::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    std::vector<uint8_t> entries;
    entries.reserve(leds.size() * 4);
    for(std::size_t i = 0; i < leds.size() && i < colors.size(); i++)
    {
        entries.push_back(static_cast<uint8_t>(leds[i].value & 0xFF));
        entries.push_back(static_cast<uint8_t>(RGBGetRValue(colors[i])));
        entries.push_back(static_cast<uint8_t>(RGBGetGValue(colors[i])));
        entries.push_back(static_cast<uint8_t>(RGBGetBValue(colors[i])));
    }
    controller->SendColors(m ? static_cast<uint8_t>(m->brightness & 0xFF) : 0, entries);
}

void RGBController_Mountain60Keyboard::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_Mountain60Keyboard::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_Mountain60Keyboard::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(m->value != last_mode_value)
    {
        last_mode_value = m->value;
        controller->SelectMode(static_cast<uint8_t>(m->value & 0xFF));
    }
    if(m->color_mode == MODE_COLORS_PER_LED)
    {
        return;
    }
    Mountain60Effect effect;
    effect.mode_value = static_cast<uint8_t>(m->value & 0xFF);
    effect.speed      = m->speed;
    effect.brightness = m->brightness;
    effect.direction  = m->direction;
    effect.random     = m->color_mode == MODE_COLORS_RANDOM;
    if(!effect.random)
    {
        effect.colors = m->colors;
    }
    controller->SendEffect(effect);
}

void RGBController_Mountain60Keyboard::DeviceSaveMode()
{
    const mode* m = ActiveModeOf(*this);
    if(m)
    {
        controller->SaveMode(static_cast<uint8_t>(m->value & 0xFF));
    }
}
