#include "RGBController_PatriotViperSteel.h"

#include "RGBControllerHelpers.h"

RGBController_PatriotViperSteel::RGBController_PatriotViperSteel(PatriotViperSteelController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Patriot";
    type        = DEVICE_TYPE_DRAM;
    description = "Patriot Viper Steel Device";
    location    = controller->GetDeviceLocation();

    modes.push_back(MakeDirectMode(0xFFFF));
    SetupZones();
}

RGBController_PatriotViperSteel::~RGBController_PatriotViperSteel()
{
    Shutdown();
    controller.reset();
}

void RGBController_PatriotViperSteel::SetupZones()
{
    SetupFixedZones(*this, {{"Patriot Viper Steel RGB", ZONE_TYPE_LINEAR,
                             NumberedLEDs("Patriot Viper RGB LED ", PatriotViperSteelController::LED_COUNT)}});
}

void RGBController_PatriotViperSteel::DeviceUpdateLEDs()
{
    for(uint32_t led = 0; led < PatriotViperSteelController::LED_COUNT; led++)
    {
        DeviceUpdateSingleLED(led);
    }
}

void RGBController_PatriotViperSteel::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_PatriotViperSteel::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx >= colors.size())
    {
        return;
    }
    controller->SetLEDColor(led_idx, static_cast<uint8_t>(RGBGetRValue(colors[led_idx])),
                            static_cast<uint8_t>(RGBGetGValue(colors[led_idx])),
                            static_cast<uint8_t>(RGBGetBValue(colors[led_idx])));
}
