/*
 * Presents the card as one zone with one LED and translates modes and colours into calls on the
 * chip controller. Construction reads the current colour and mode back from the card, so the
 * adapter starts from the hardware's state. Afterwards colour, mode and save requests each go out
 * on their own, and a mode change sends no colour except for Off.
 */
#include "RGBController_AuraGPU.h"

#include "Controllers/Common/I2CHelpers.h"
#include "RGBControllerHelpers.h"

namespace
{
using Controller = AuraGPUController;

constexpr uint32_t SAVED_COLOR_FLAGS = MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_MANUAL_SAVE;

// Off and Direct are static mode on the card: black, or the colours the LED
// updates send.
const ModeSpec AURA_GPU_MODES[] = {
    {"Direct", RGBController_AuraGPU::MODE_VALUE_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Off", RGBController_AuraGPU::MODE_VALUE_OFF, MODE_FLAG_MANUAL_SAVE, MODE_COLORS_NONE},
    {"Static", Controller::MODE_STATIC, SAVED_COLOR_FLAGS, MODE_COLORS_PER_LED},
    {"Breathing", Controller::MODE_BREATHING, SAVED_COLOR_FLAGS, MODE_COLORS_PER_LED},
    {"Flashing", Controller::MODE_FLASHING, SAVED_COLOR_FLAGS, MODE_COLORS_PER_LED},
    {"Spectrum Cycle", Controller::MODE_SPECTRUM_CYCLE, MODE_FLAG_MANUAL_SAVE, MODE_COLORS_NONE},
};
}

// The mode list and the LED have to exist before the card's state is read into them. A mode byte
// of 1, for example, matches the value of Static and selects index 2.
RGBController_AuraGPU::RGBController_AuraGPU(AuraGPUController* controller_ptr)
    : I2CCardAdapter(controller_ptr, "ASUS", "ASUS Aura GPU Device")
{
    AppendModes(modes, AURA_GPU_MODES, ModeRanges{});
    SetupFixedZones(*this, {{"GPU", ZONE_TYPE_SINGLE, {{"GPU", 0}}}});

    colors[0] = controller->ReadColor(Controller::REG_RED, Controller::REG_GREEN, Controller::REG_BLUE);

    // A byte no mode carries (a failed read's 0xFF too) leaves "Direct".
    active_mode = ModeIndexOfValue(modes, controller->AuraGPURegisterRead(Controller::REG_MODE), 0);
}

RGBController_AuraGPU::~RGBController_AuraGPU()
{
    // Called here because the overrides of this class can still be reached while its own
    // destructor body runs.
    Shutdown();
}

void RGBController_AuraGPU::DeviceUpdateLEDs()
{
    // There is one LED, so this runs once; further colours would overwrite the same three
    // registers.
    for(rgb_color color : colors)
    {
        controller->SetLEDColors(RedByte(color), GreenByte(color), BlueByte(color));
    }
}

void RGBController_AuraGPU::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(active == nullptr)
    {
        return;
    }
    switch(active->value)
    {
    case MODE_VALUE_OFF:
        // Black goes out before the mode, so that static mode does not briefly show the previous
        // colour. The registers then stay black until the next LED update, as the other cases
        // write no colour.
        controller->SetLEDColors(0, 0, 0);
        controller->SetMode(Controller::MODE_STATIC);
        break;
    case MODE_VALUE_DIRECT:
        // The value 5 is internal; the card gets static mode, 1, and shows what the LED updates
        // write.
        controller->SetMode(Controller::MODE_STATIC);
        break;
    default:
        // The remaining values, 1 to 4, are the card's own effect codes and go out unchanged.
        controller->SetMode(LowByte(active->value));
        break;
    }
}

void RGBController_AuraGPU::DeviceSaveMode()
{
    controller->SaveMode();
}
