/*
 * Maps five modes of a one-LED card onto the controller's commands. The constructor lists the
 * modes and the zone, then takes the active mode and colour from the card. After that, LED and
 * mode updates both run through DeviceUpdateLEDs, which picks the command by the active mode's
 * value; saving differs for Direct alone.
 */
#include "RGBController_ColorfulTuringGPU.h"

#include "RGBControllerHelpers.h"

namespace
{
// The values double as the codes read back from the card, so changing one breaks the match in the
// constructor.
const ModeSpec TURING_MODES[] = {
    {"Off", RGBController_ColorfulTuringGPU::MODE_OFF, 0, MODE_COLORS_NONE},
    {"Direct", RGBController_ColorfulTuringGPU::MODE_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_MANUAL_SAVE,
     MODE_COLORS_PER_LED},
    {"State Display", RGBController_ColorfulTuringGPU::MODE_STATE_DISPLAY, MODE_FLAG_HAS_PER_LED_COLOR,
     MODE_COLORS_PER_LED},
    {"Spectrum Cycle", RGBController_ColorfulTuringGPU::MODE_SPECTRUM_CYCLE, 0, MODE_COLORS_NONE},
    {"Breathing", RGBController_ColorfulTuringGPU::MODE_BREATHING, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
};
}

RGBController_ColorfulTuringGPU::RGBController_ColorfulTuringGPU(ColorfulTuringGPUController* controller_ptr)
    : I2CCardAdapter(controller_ptr, "Colorful", controller_ptr->GetDeviceName())
{
    AppendModes(modes, TURING_MODES, {});
    SetupFixedZones(*this, {{"GPU", ZONE_TYPE_SINGLE, {{"GPU LED", 0}}}});

    // A code that matches no mode (a failed read gives 0) leaves "Off" active.
    uint32_t code = controller->GetMode();
    // A status code of 0x013202, for example, stops at index 4, "Breathing".
    for(size_t i = 0; i < modes.size(); i++)
    {
        if(static_cast<uint32_t>(modes[i].value) == code)
        {
            active_mode = static_cast<int>(i);
            break;
        }
    }
    // Needs the zone set up above, which provides the LED this colour belongs to. This is a second
    // status read, separate from the one for the mode.
    colors[0] = controller->GetColor();
}

RGBController_ColorfulTuringGPU::~RGBController_ColorfulTuringGPU()
{
    Shutdown();
}

void RGBController_ColorfulTuringGPU::DeviceUpdateLEDs()
{
    const mode* m     = ActiveModeOf(*this);
    rgb_color   color = colors.empty() ? 0 : colors[0];
    // With no active mode the colour goes out as Direct, and an empty colour list counts as black.
    switch(m ? m->value : MODE_DIRECT)
    {
    case MODE_OFF:
        controller->SetOff();
        break;
    case MODE_BREATHING:
        controller->SetBreathing(color);
        break;
    case MODE_STATE_DISPLAY:
        controller->SetStateDisplay(color);
        break;
    case MODE_SPECTRUM_CYCLE:
        controller->SetSpectrumCycle();
        break;
    default:
        controller->SetDirect(color, false);
        break;
    }
}

void RGBController_ColorfulTuringGPU::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}

void RGBController_ColorfulTuringGPU::DeviceSaveMode()
{
    const mode* m = ActiveModeOf(*this);
    // Direct has a separate header for saving; the other modes have one command each, so they are
    // simply sent again below.
    if(m && m->value == MODE_DIRECT && !colors.empty())
    {
        controller->SetDirect(colors[0], true);
        return;
    }
    DeviceUpdateLEDs();
}
