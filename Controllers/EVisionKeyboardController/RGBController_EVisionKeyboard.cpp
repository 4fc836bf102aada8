/*
 * Presents a first-generation EVision keyboard as an RGB device with one key matrix and a table of
 * effects. The constructor fills in the identity, modes and zone; afterwards colour updates become
 * one block for the whole keyboard, and mode updates become a single SetMode call. Nothing is read
 * back from the keyboard's settings here, so the modes start from the table's defaults.
 */
#include "RGBController_EVisionKeyboard.h"

#include "Controllers/Common/KeyboardMatrixZone.h"
#include "EVisionTables.h"
#include "RGBControllerHelpers.h"

#include <vector>

namespace
{
// Sets both the number of LEDs and the size of the colour block, 126 * 3 = 378 bytes.
constexpr uint32_t LED_COUNT = 126;

constexpr uint32_t SAVE    = MODE_FLAG_AUTOMATIC_SAVE;
constexpr uint32_t COLORED = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_RANDOM_COLOR
                           | SAVE;
constexpr uint32_t EFFECT  = MODE_FLAG_HAS_SPEED | COLORED;
constexpr uint32_t WAVE    = EFFECT | MODE_FLAG_HAS_DIRECTION_LR;
constexpr uint32_t SPEED_ONLY = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | SAVE;

// The second column is the effect number that DeviceUpdateMode sends. Only "Custom" takes per-LED
// colours. "Rainbow Circle" offers random colour without a specific one and starts as random, so
// its update passes the random flag.
const ModeSpec MODES[] = {
    {"Custom", 0x14, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR | SAVE, MODE_COLORS_PER_LED},
    {"Color Wave", 0x02, WAVE, MODE_COLORS_MODE_SPECIFIC},
    {"Color Wave (Short)", 0x01, WAVE, MODE_COLORS_MODE_SPECIFIC},
    {"Color Wheel", 0x03, WAVE, MODE_COLORS_MODE_SPECIFIC},
    {"Spectrum Cycle", 0x04, SPEED_ONLY, MODE_COLORS_NONE},
    {"Breathing", 0x05, EFFECT, MODE_COLORS_MODE_SPECIFIC},
    {"Hurricane", 0x0D, EFFECT, MODE_COLORS_MODE_SPECIFIC},
    {"Accumulate", 0x0E, EFFECT, MODE_COLORS_MODE_SPECIFIC},
    {"Starlight", 0x0A, EFFECT, MODE_COLORS_MODE_SPECIFIC},
    {"Visor", 0x10, COLORED, MODE_COLORS_MODE_SPECIFIC},
    {"Static", 0x06, COLORED, MODE_COLORS_MODE_SPECIFIC},
    {"Rainbow Circle", 0x12, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_RANDOM_COLOR | SAVE, MODE_COLORS_RANDOM},
    {"Vertical Rainbow", 0x0C, EFFECT | MODE_FLAG_HAS_DIRECTION_UD, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_UP},
    {"Blooming", 0x0B, EFFECT, MODE_COLORS_RANDOM, MODE_DIRECTION_LEFT, 0, 0, 0},
    {"Reactive", 0x07, EFFECT, MODE_COLORS_MODE_SPECIFIC},
    {"Reactive Ripple", 0x08, EFFECT, MODE_COLORS_MODE_SPECIFIC},
    {"Reactive Line", 0x09, EFFECT, MODE_COLORS_MODE_SPECIFIC},
};
// The keyboard counts speed downwards: 5 is the slowest.
constexpr ModeRanges RANGES = {{5, 0, 3}, {0, 4, 4}};
}

RGBController_EVisionKeyboard::RGBController_EVisionKeyboard(EVisionKeyboardController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = "EVision";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "EVision Keyboard Device";
    location    = controller->GetLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, RANGES);
    SetupKeyboardMatrixZone(*this, NumberedLEDs("Keyboard LED ", LED_COUNT, 0), EVISION_MATRIX_ROWS,
                            EVISION_V1_COLUMNS, EVISION_V1_MATRIX);
}

RGBController_EVisionKeyboard::~RGBController_EVisionKeyboard()
{
    // Shutdown runs while the overrides below and the controller they use still exist; only then
    // is the controller destroyed.
    Shutdown();
    controller.reset();
}

void RGBController_EVisionKeyboard::DeviceUpdateLEDs()
{
    std::vector<uint8_t> block(LED_COUNT * 3, 0);
    // The LED number is also the key position, with no map between: LED 10 fills bytes 30 to 32.
    // The second condition guards against a shorter `colors`, whose missing LEDs are sent as
    // black.
    for(std::size_t i = 0; i < LED_COUNT && i < colors.size(); i++)
    {
        block[i * 3]     = static_cast<uint8_t>(RGBGetRValue(colors[i]));
        block[i * 3 + 1] = static_cast<uint8_t>(RGBGetGValue(colors[i]));
        block[i * 3 + 2] = static_cast<uint8_t>(RGBGetBValue(colors[i]));
    }
    controller->WriteColors(block.data(), block.size());
}

// The keyboard is a single zone and its colours go out as one block, so zone and single-LED
// updates both resend everything.
void RGBController_EVisionKeyboard::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_EVisionKeyboard::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_EVisionKeyboard::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    // Without an active mode nothing is sent and the keyboard keeps its effect.
    if(!m)
    {
        return;
    }
    const rgb_color color = ModeColorOrBlack(*m, 0);
    // Speed goes out as stored, already on the keyboard's downward scale. The colour is passed
    // even when the random flag is set.
    controller->SetMode(static_cast<uint8_t>(m->value & 0xFF), static_cast<uint8_t>(m->brightness),
                        static_cast<uint8_t>(m->speed), static_cast<uint8_t>(m->direction),
                        m->color_mode == MODE_COLORS_RANDOM, static_cast<uint8_t>(RGBGetRValue(color)),
                        static_cast<uint8_t>(RGBGetGValue(color)), static_cast<uint8_t>(RGBGetBValue(color)));
}
