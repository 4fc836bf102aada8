#include "RGBController_CorsairHydro.h"

#include "RGBControllerHelpers.h"

namespace
{
enum HydroMode : int32_t
{
    HYDRO_DIRECT   = 0,
    HYDRO_BLINKING = 1,
    HYDRO_SHIFT    = 2,
    HYDRO_PULSING  = 3,
};

constexpr uint32_t EFFECT = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;

// Two colours each; the speed runs down from slowest to fastest and is sent as it is.
const SpeedModeSpec MODES[] = {
    {{"Direct", HYDRO_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED}, {}},
    {{"Blinking", HYDRO_BLINKING, EFFECT, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 2}, {15, 5, 10}},
    {{"Color Shift", HYDRO_SHIFT, EFFECT, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 2}, {70, 15, 40}},
    {{"Pulsing", HYDRO_PULSING, EFFECT, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 2}, {80, 30, 55}},
};
}

void SetupHydroPumpZone(RGBController& device)
{
    SetupFixedZones(device, {{"Pump Zone", ZONE_TYPE_SINGLE, {{"Pump LED", 0}}}});
}

RGBController_CorsairHydro::RGBController_CorsairHydro(CorsairHydroController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetNameString();
    vendor      = "Corsair";
    description = "Corsair Hydro Series Device";
    version     = controller->GetFirmwareString();
    type        = DEVICE_TYPE_COOLER;
    location    = controller->GetLocationString();

    AppendModes(modes, MODES);
    SetupHydroPumpZone(*this);
}

RGBController_CorsairHydro::~RGBController_CorsairHydro()
{
    Shutdown();
    controller.reset();
}

void RGBController_CorsairHydro::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    const uint8_t speed = static_cast<uint8_t>(m->speed);
    switch(m->value)
    {
    case HYDRO_DIRECT:
        controller->SetFixed(colors);
        break;
    case HYDRO_BLINKING:
        controller->SetBlink(m->colors, speed);
        break;
    case HYDRO_SHIFT:
        controller->SetShift(m->colors, speed);
        break;
    case HYDRO_PULSING:
        controller->SetPulse(m->colors, speed);
        break;
    default:
        break;
    }
}

void RGBController_CorsairHydro::DeviceUpdateLEDs()
{
    DeviceUpdateMode();
}

void RGBController_CorsairHydro::DeviceUpdateZoneLEDs(uint32_t /*zone_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_CorsairHydro::DeviceUpdateSingleLED(uint32_t /*led_idx*/)
{
    DeviceUpdateLEDs();
}
