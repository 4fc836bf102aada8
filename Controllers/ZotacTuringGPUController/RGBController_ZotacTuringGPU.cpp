#include "RGBController_ZotacTuringGPU.h"

#include "RGBControllerHelpers.h"

namespace
{
// Each mode's value is its index: the card's mode byte selects the mode.
const ModeSpec ZOTAC_TURING_MODES[] = {
    {"Direct", 0, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Flashing", 1, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Rainbow Wave", 2, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
    {"Breathing", 3, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Spectrum Cycle", 4, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
};

// The card counts speed down: 9 is the slowest.
const ModeRanges ZOTAC_TURING_RANGES = {{9, 0, 4}, {}};
}

RGBController_ZotacTuringGPU::RGBController_ZotacTuringGPU(ZotacTuringGPUController* controller_ptr)
    : I2CCardAdapter(controller_ptr, "ZOTAC", "ZOTAC Turing-based RGB GPU Device")
{
    AppendModes(modes, ZOTAC_TURING_MODES, ZOTAC_TURING_RANGES);
    SetupZones();
}

RGBController_ZotacTuringGPU::~RGBController_ZotacTuringGPU()
{
    Shutdown();
}

void RGBController_ZotacTuringGPU::SetupZones()
{
    SetupFixedZones(*this, {{"GPU Zone", ZONE_TYPE_SINGLE, {{"GPU LED", 0}}}});

    rgb_color color = 0;
    int       mode  = -1;
    int       speed = 0;
    controller->GetMode(color, mode, speed);
    // A mode byte that names no mode leaves "Direct" and its defaults, as a failed read does.
    if(mode < 0 || mode >= static_cast<int>(modes.size()))
    {
        return;
    }
    colors[0]         = color;
    active_mode       = mode;
    modes[mode].speed = static_cast<uint32_t>(speed);
}

void RGBController_ZotacTuringGPU::DeviceUpdateLEDs()
{
    DeviceUpdateMode();
}

void RGBController_ZotacTuringGPU::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(active == nullptr || colors.empty())
    {
        return;
    }
    // No mode has colours of its own: the LED colour goes out in every mode.
    controller->SetMode(colors[0], active->value, static_cast<int>(active->speed));
}
