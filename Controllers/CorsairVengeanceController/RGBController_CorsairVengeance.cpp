#include "RGBController_CorsairVengeance.h"

#include "RGBControllerHelpers.h"

namespace
{
const ModeSpec MODES[] = {
    {"Static", 0, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Fade", 1, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Pulse", 2, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
};
}

RGBController_CorsairVengeance::RGBController_CorsairVengeance(CorsairVengeanceController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Corsair";
    type        = DEVICE_TYPE_DRAM;
    description = "Corsair Vengeance RGB Device";
    location    = controller->GetDeviceLocation();

    AppendModes(modes, MODES, {});
    active_mode = 0;

    SetupZones();
}

RGBController_CorsairVengeance::~RGBController_CorsairVengeance()
{
    Shutdown();
    controller.reset();
}

void RGBController_CorsairVengeance::SetupZones()
{
    SetupFixedZones(*this, {{"Corsair Zone", ZONE_TYPE_SINGLE, {led{"Corsair LED", 0}}}});
}

void RGBController_CorsairVengeance::DeviceUpdateLEDs()
{
    // One colour for the whole module.
    rgb_color c = colors.empty() ? 0 : colors[0];
    controller->SetLEDColor(static_cast<uint8_t>(RGBGetRValue(c)), static_cast<uint8_t>(RGBGetGValue(c)),
                            static_cast<uint8_t>(RGBGetBValue(c)));
}

void RGBController_CorsairVengeance::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_CorsairVengeance::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_CorsairVengeance::DeviceUpdateMode()
{
    if(const mode* m = ActiveModeOf(*this))
    {
        controller->SetMode(static_cast<uint8_t>(m->value));
    }
}
