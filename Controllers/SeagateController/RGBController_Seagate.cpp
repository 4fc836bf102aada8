#include "RGBController_Seagate.h"

#include "RGBControllerHelpers.h"

namespace
{
enum SeagateMode : int32_t
{
    SEAGATE_MODE_DIRECT    = 1,
    SEAGATE_MODE_FLASHING  = 2,
    SEAGATE_MODE_BREATHING = 3,
    SEAGATE_MODE_SPECTRUM  = 5,
};

constexpr uint32_t SAVED_PER_LED = MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_MANUAL_SAVE;

const ModeSpec MODES[] = {
    {"Direct", SEAGATE_MODE_DIRECT, SAVED_PER_LED, MODE_COLORS_PER_LED},
    {"Flashing", SEAGATE_MODE_FLASHING, SAVED_PER_LED, MODE_COLORS_PER_LED},
    {"Breathing", SEAGATE_MODE_BREATHING, SAVED_PER_LED, MODE_COLORS_PER_LED},
    {"Spectrum Cycle", SEAGATE_MODE_SPECTRUM, MODE_FLAG_HAS_RANDOM_COLOR | MODE_FLAG_MANUAL_SAVE, MODE_COLORS_RANDOM},
};
}

RGBController_Seagate::RGBController_Seagate(SeagateController* controller_ptr) : controller(controller_ptr)
{
    name        = "Seagate Device";
    vendor      = "Seagate";
    description = "Seagate Device";
    type        = DEVICE_TYPE_STORAGE;
    location    = controller->GetLocation();

    AppendModes(modes, MODES, {});
    SetupFixedZones(*this, {{"LED Strip", ZONE_TYPE_LINEAR,
                             std::vector<led>(SeagateController::LED_COUNT, led{"LED Strip LED", 0})}});
}

RGBController_Seagate::~RGBController_Seagate()
{
    Shutdown();
    controller.reset();
}

bool RGBController_Seagate::SendLED(uint32_t led_idx, bool save)
{
    const mode* m = ActiveModeOf(*this);
    if(!m || led_idx >= SeagateController::LED_COUNT || led_idx >= colors.size())
    {
        return true;
    }
    const uint8_t   led = static_cast<uint8_t>(led_idx);
    const rgb_color c   = colors[led_idx];
    const uint8_t   r   = static_cast<uint8_t>(RGBGetRValue(c));
    const uint8_t   g   = static_cast<uint8_t>(RGBGetGValue(c));
    const uint8_t   b   = static_cast<uint8_t>(RGBGetBValue(c));
    switch(m->value)
    {
    case SEAGATE_MODE_DIRECT: return controller->SetLEDStatic(led, r, g, b, save);
    case SEAGATE_MODE_FLASHING: return controller->SetLEDFlashing(led, r, g, b, save);
    case SEAGATE_MODE_BREATHING: return controller->SetLEDBreathing(led, r, g, b, save);
    case SEAGATE_MODE_SPECTRUM: return controller->SetLEDSpectrum(led, save);
    default: return true;
    }
}

void RGBController_Seagate::DeviceUpdateSingleLED(uint32_t led_idx)
{
    SendLED(led_idx, false);
}

void RGBController_Seagate::DeviceUpdateLEDs()
{
    // A drive that refuses one command refuses the rest, each after up to
    // 20 s; the update stops at the first refusal.
    for(uint32_t i = 0; i < leds.size(); i++)
    {
        if(!SendLED(i, false))
        {
            return;
        }
    }
}

void RGBController_Seagate::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_Seagate::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}

void RGBController_Seagate::DeviceSaveMode()
{
    for(uint32_t i = 0; i < leds.size(); i++)
    {
        if(!SendLED(i, true))
        {
            return;
        }
    }
}
