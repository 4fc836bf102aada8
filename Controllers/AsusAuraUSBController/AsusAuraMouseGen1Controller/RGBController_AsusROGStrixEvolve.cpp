/*
 * Shows the Strix Evolve as one zone with one LED and maps its modes onto setting writes at fixed
 * addresses. A mode change writes mode and brightness live, and the colour goes out separately
 * through the LED updates. Saving writes all of them into the active stored profile and finishes
 * with the sync command.
 */
#include "RGBController_AsusROGStrixEvolve.h"

#include "AsusAuraMouseGen1Adapters.h"
#include "RGBControllerHelpers.h"

namespace
{
constexpr int32_t  EVOLVE_SPECTRUM = 0x03;
constexpr uint8_t  ADDR_MODE       = 0x19;
constexpr uint8_t  ADDR_BRIGHTNESS = 0x1A;
// WriteColor fills this address and the two after it, so red, green and blue land at 0x1C, 0x1D
// and 0x1E.
constexpr uint8_t  ADDR_COLOR      = 0x1C;

constexpr uint32_t SAVED    = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_MANUAL_SAVE;
constexpr uint32_t LED_MODE = SAVED | MODE_FLAG_HAS_PER_LED_COLOR;

// Direct is an ordinary effect number on this mouse, so it has brightness and can be saved like
// the others.
const ModeSpec MODES[] = {
    {"Direct", 0x01, LED_MODE, MODE_COLORS_PER_LED},
    {"Breathing", 0x02, LED_MODE, MODE_COLORS_PER_LED},
    {"Spectrum Cycle", EVOLVE_SPECTRUM, SAVED, MODE_COLORS_NONE},
    {"Reactive", 0x04, LED_MODE, MODE_COLORS_PER_LED},
};
}

RGBController_AsusROGStrixEvolve::RGBController_AsusROGStrixEvolve(AsusAuraMouseGen1Controller* controller_ptr)
    : controller(controller_ptr)
{
    SetGen1Identity(*this, *controller);
    // Brightness already has the range of a byte and is sent unscaled.
    AppendModes(modes, MODES, ModeRanges{{}, {0, 255, 255}});
    SetupZones();
}

RGBController_AsusROGStrixEvolve::~RGBController_AsusROGStrixEvolve()
{
    Shutdown();
    controller.reset();
}

void RGBController_AsusROGStrixEvolve::SetupZones()
{
    SetupGen1Zones(*this, {"Underglow"});
}

void RGBController_AsusROGStrixEvolve::DeviceUpdateLEDs()
{
    DeviceUpdateSingleLED(0);
}

void RGBController_AsusROGStrixEvolve::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    DeviceUpdateSingleLED(zone_idx);
}

// The index is ignored because there is only one LED; whichever update method is called, the first
// colour is sent.
void RGBController_AsusROGStrixEvolve::DeviceUpdateSingleLED(uint32_t /*led_idx*/)
{
    if(colors.empty())
    {
        return;
    }
    controller->WriteColor(ADDR_COLOR, colors[0]);
}

void RGBController_AsusROGStrixEvolve::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    controller->WriteSetting(ADDR_MODE, static_cast<uint8_t>(m->value));
    controller->WriteSetting(ADDR_BRIGHTNESS, static_cast<uint8_t>(m->brightness));
}

void RGBController_AsusROGStrixEvolve::DeviceSaveMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    const int p = controller->GetActiveProfile();
    // 0 means that no valid profile number came back, so nothing is written.
    if(p == 0)
    {
        return;
    }
    const uint8_t profile = static_cast<uint8_t>(p);
    controller->WriteProfileSetting(ADDR_MODE, profile, static_cast<uint8_t>(m->value));
    controller->WriteProfileSetting(ADDR_BRIGHTNESS, profile, static_cast<uint8_t>(m->brightness));
    // Spectrum Cycle is the one mode here without a colour of its own, so the stored colour is
    // left as it was.
    if(m->value != EVOLVE_SPECTRUM && !colors.empty())
    {
        controller->WriteProfileColor(ADDR_COLOR, profile, colors[0]);
    }
    controller->SendSyncCommand();
}
