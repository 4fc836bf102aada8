/*
 * Adapts the one-zone card to the generic RGB device interface. The constructor builds modes and
 * zone first and then loads the card's present mode and colour into them; later updates push the
 * active mode or colors[0] back to the chip. Colour, mode and save are separate writes, so neither
 * update stores anything on the card by itself.
 */
#include "RGBController_EVGAGPUv1.h"

#include "Controllers/Common/I2CHelpers.h"
#include "RGBControllerHelpers.h"

namespace
{
using Chip = EVGAGPUv1Controller;

// The second column is the very byte written to and read from the card's mode register, so lookup
// and update need no translation.
const ModeSpec FTW_MODES[] = {
    {"Off", Chip::MODE_OFF, MODE_FLAG_MANUAL_SAVE, MODE_COLORS_NONE},
    {"Direct", Chip::MODE_CUSTOM, MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_MANUAL_SAVE, MODE_COLORS_PER_LED},
    {"Rainbow", Chip::MODE_RAINBOW, MODE_FLAG_MANUAL_SAVE, MODE_COLORS_NONE},
    {"Breathing", Chip::MODE_BREATHING, MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_MANUAL_SAVE, MODE_COLORS_PER_LED},
};
}

RGBController_EVGAGPUv1::RGBController_EVGAGPUv1(EVGAGPUv1Controller* controller_ptr)
    : I2CCardAdapter(controller_ptr, "EVGA", "EVGA RGB v1 GPU Device")
{
    AppendModes(modes, FTW_MODES, {});
    // Creates the one LED whose colour is stored in colors[0] below.
    SetupFixedZones(*this, {{"GPU Zone", ZONE_TYPE_SINGLE, {{"GPU LED", 0}}}});

    // A byte that matches no mode (a failed read too) starts in "Off".
    active_mode = ModeIndexOfValue(modes, controller->GetMode(), 0);

    // Red, green, blue: one read each, in that order.
    const uint8_t red   = controller->GetRed();
    const uint8_t green = controller->GetGreen();
    const uint8_t blue  = controller->GetBlue();
    colors[0]           = ToRGBColor(red, green, blue);
}

RGBController_EVGAGPUv1::~RGBController_EVGAGPUv1()
{
    // Must run while this class's overrides can still be reached.
    Shutdown();
}

void RGBController_EVGAGPUv1::DeviceUpdateLEDs()
{
    if(colors.empty())
    {
        return;
    }
    controller->SetColor(RedByte(colors[0]), GreenByte(colors[0]), BlueByte(colors[0]));
}

void RGBController_EVGAGPUv1::DeviceUpdateMode()
{
    if(const mode* m = ActiveModeOf(*this))
    {
        controller->SetMode(static_cast<uint8_t>(m->value & 0xFF));
    }
}

void RGBController_EVGAGPUv1::DeviceSaveMode()
{
    controller->SaveSettings();
}
