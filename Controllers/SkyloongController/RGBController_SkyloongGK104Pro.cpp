#include "RGBController_SkyloongGK104Pro.h"

#include "Controllers/Common/KeyboardMatrixZone.h"
#include "KeyboardLayoutManager.h"
#include "RGBControllerHelpers.h"

#include <vector>

namespace
{
constexpr int32_t  DIRECT_MODE_VALUE = 0xFFFF;
constexpr uint32_t BRIGHTNESS_MAX    = 127;

// The image slot of each key, in the layout manager's full-size key order.
const std::vector<uint32_t> GK104_SLOTS = {
    0,   2,   3,   4,   5,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  17,  22,  23,  24,  25,  26,  27,
    28,  29,  30,  31,  32,  33,  34,  36,  37,  38,  39,  40,  41,  42,  43,  44,  45,  46,  47,  48,  49,  50,
    51,  52,  53,  54,  55,  56,  58,  59,  60,  61,  62,  63,  64,  65,  66,  67,  68,  69,  70,  71,  72,  73,
    74,  75,  76,  77,  78,  79,  84,  85,  86,  88,  89,  90,  91,  92,  93,  94,  95,  96,  97,  98,  99,  102,
    104, 106, 107, 108, 109, 110, 111, 112, 116, 120, 121, 122, 124, 125, 126, 127, 128, 130,
};

// Where the keyboard's own keys differ from the shared full-size list.
const std::vector<keyboard_led> GK104_EDITS = {
    // The gap left of Right Shift closes, and the keys from column 14 on
    // move back right.
    {0, 4, 12, 0, "Key: Right Shift", "", KEYBOARD_OPCODE_REMOVE_KEY},
    {0, 4, 14, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
    {0, 5, 4, 114, "Key: Left Space", "", KEYBOARD_OPCODE_SWAP_KEY},
    {0, 5, 8, 118, "Key: Right Space", "", KEYBOARD_OPCODE_SWAP_KEY},
};
}

RGBController_SkyloongGK104Pro::RGBController_SkyloongGK104Pro(SkyloongGK104ProController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = "Skyloong";
    description = "Skyloong GK104 Pro Keyboard";
    location    = controller->GetLocation();
    type        = DEVICE_TYPE_KEYBOARD;

    const ModeSpec direct = {"Direct", DIRECT_MODE_VALUE, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR,
                             MODE_COLORS_PER_LED};
    modes.push_back(MakeMode(direct, {.brightness = {0, BRIGHTNESS_MAX, BRIGHTNESS_MAX}}));

    SetupZones();
}

RGBController_SkyloongGK104Pro::~RGBController_SkyloongGK104Pro()
{
    Shutdown();
    controller.reset();
}

void RGBController_SkyloongGK104Pro::SetupZones()
{
    KeyboardLayoutManager layout(KEYBOARD_LAYOUT_ANSI_QWERTY, KEYBOARD_SIZE_FULL, layout_values{GK104_SLOTS, {}});
    layout.ChangeKeys(GK104_EDITS);

    SetupLayoutMatrixZone(*this, layout, "Keyboard");
}

void RGBController_SkyloongGK104Pro::DeviceUpdateLEDs()
{
    const mode* active = ActiveModeOf(*this);
    const uint8_t brightness = static_cast<uint8_t>(active ? active->brightness : BRIGHTNESS_MAX);
    controller->SendColors(colors, leds, brightness);
}
