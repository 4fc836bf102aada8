#include "RGBController_PoseidonZRGB.h"

#include "Controllers/Common/KeyboardMatrixZone.h"
#include "RGBControllerHelpers.h"

namespace
{
constexpr uint32_t MATRIX_HEIGHT = 6;
constexpr uint32_t MATRIX_WIDTH  = 23;
constexpr uint32_t NA            = NO_KEY;
constexpr int      DIRECT_MODE   = 0;

const ModeSpec MODES[] = {
    {"Direct", 0, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED, 0, 0, 0, 0},
    {"Static", 0, MODE_FLAG_AUTOMATIC_SAVE | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED, 0, 0, 0, 0},
    {"Wave", 3, MODE_FLAG_AUTOMATIC_SAVE | MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE,
     MODE_DIRECTION_LEFT, 0, 0, 0},
    {"Ripple", 4, MODE_FLAG_AUTOMATIC_SAVE, MODE_COLORS_NONE, 0, 0, 0, 0},
    {"Reactive", 1, MODE_FLAG_AUTOMATIC_SAVE, MODE_COLORS_NONE, 0, 0, 0, 0},
};
// The keyboard's speed runs from 16 (slow) down to 5 (fast).
const ModeRanges RANGES = {{16, 5, 5}, {}};

// Key names in LED order.
const char* const KEY_NAMES[] = {
    "Escape",
    "`",
    "Tab",
    "Caps Lock",
    "Left Shift",
    "Left Control",
    "Left Arrow",
    "Insert",
    "F1",
    "1",
    "Q",
    "A",
    "Left Windows",
    "Down Arrow",
    "Delete",
    "F2",
    "2",
    "W",
    "S",
    "Left Alt",
    "Right Arrow",
    "Home",
    "F3",
    "3",
    "E",
    "D",
    "Z",
    "Up Arrow",
    "End",
    "F4",
    "4",
    "R",
    "F",
    "X",
    "Space",
    "Number Pad 4",
    "Page Up",
    "F5",
    "5",
    "T",
    "G",
    "C",
    "Number Pad 1",
    "Page Down",
    "F6",
    "6",
    "Y",
    "H",
    "V",
    "Number Pad 2",
    "Num Lock",
    "F7",
    "7",
    "U",
    "J",
    "B",
    "Number Pad 0",
    "Number Pad 7",
    "F8",
    "8",
    "I",
    "K",
    "N",
    "Number Pad 6",
    "Number Pad /",
    "F9",
    "9",
    "O",
    "L",
    "M",
    "Right Alt",
    "Number Pad 3",
    "Number Pad 8",
    "F10",
    "0",
    "P",
    ";",
    ",",
    "Right Fn",
    "Number Pad .",
    "Number Pad *",
    "F11",
    "-",
    "[",
    "'",
    ".",
    "Number Pad +",
    "Number Pad 9",
    "F12",
    "=",
    "]",
    "/",
    "Menu",
    "Number Pad -",
    "Print Screen",
    "\\ (ANSI)",
    "Enter",
    "Right Control",
    "Number Pad Enter",
    "Number Pad 5",
    "Scroll Lock",
    "Right Shift",
    "Pause/Break",
    "Backspace",
};

// LED index of each cell, row by row.
const uint32_t MATRIX[MATRIX_HEIGHT * MATRIX_WIDTH] = {
    0, NA, 8, 15, 22, 29, NA, 37, 44, 51, 58, NA, 65, 73, 81, 88, 94, 100, 102, NA, NA, NA, NA,
    1, 9, 16, 23, 30, 38, 45, 52, 59, 66, 74, NA, 82, 89, 103, NA, 7, 21, 36, 50, 64, 80, 93,
    2, NA, 10, 17, 24, 31, NA, 39, 46, 53, 60, 67, 75, 83, 90, 95, 14, 28, 43, 57, 72, 87, 86,
    3, NA, 11, 18, 25, 32, NA, 40, 47, 54, 61, 68, 76, 84, 96, NA, NA, NA, NA, 35, 99, 63, NA,
    4, NA, 26, 33, 41, 48, NA, 55, NA, 62, 69, 77, 85, 91, 101, NA, NA, 27, NA, 42, 49, 71, 98,
    5, 12, 19, NA, NA, NA, NA, 34, NA, NA, NA, NA, 70, 78, 92, 97, 6, 13, 20, 56, NA, 79, NA,
};
}

RGBController_PoseidonZRGB::RGBController_PoseidonZRGB(ThermaltakePoseidonZRGBController* controller_ptr)
    : controller(controller_ptr)
{
    name        = "Thermaltake Poseidon Z RGB";
    vendor      = "Thermaltake";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "Thermaltake Poseidon Z RGB Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, RANGES);

    const std::span<const char* const> keys(KEY_NAMES);
    SetupKeyboardMatrixZone(*this, KeyLEDs(keys, [](const char* n) { return std::string("Key: ") + n; }, false),
                            MATRIX_HEIGHT, MATRIX_WIDTH, MATRIX);
}

RGBController_PoseidonZRGB::~RGBController_PoseidonZRGB()
{
    Shutdown();
    controller.reset();
}

void RGBController_PoseidonZRGB::DeviceUpdateLEDs()
{
    const std::vector<rgb_color> frame = colors;
    if(active_mode == DIRECT_MODE)
    {
        controller->SetLEDsDirect(frame);
    }
    else
    {
        controller->SetLEDs(frame);
    }
}

void RGBController_PoseidonZRGB::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    controller->SetMode(static_cast<uint8_t>(m->value), static_cast<uint8_t>(m->direction),
                        static_cast<uint8_t>(m->speed));
}
