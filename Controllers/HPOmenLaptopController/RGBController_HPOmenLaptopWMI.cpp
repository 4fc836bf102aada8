#include "RGBController_HPOmenLaptopWMI.h"

#include "RGBControllerHelpers.h"

namespace
{
// A mode's value is what SetBacklight takes: 1 on, 0 off.
const ModeSpec MODES[] = {
    {"Direct", 1, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Off", 0, 0, MODE_COLORS_NONE},
};
}

RGBController_HPOmenLaptopWMI_Windows::RGBController_HPOmenLaptopWMI_Windows(HPOmenLaptopController* controller_ptr)
    : controller(controller_ptr)
{
    name        = "Omen 4-Zone Laptop Keyboard";
    vendor      = "HP";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "WMI Device";
    location    = "ROOT\\\\WMI:hpqBIntM";

    AppendModes(modes, MODES, {});
    SetupFixedZones(*this, {{"Keyboard",
                             ZONE_TYPE_LINEAR,
                             {{"Keyboard WASD", 0}, {"Keyboard Left", 0}, {"Keyboard Middle", 0}, {"Keyboard Right", 0}}}});
    zones[0].leds_min = 0;
}

RGBController_HPOmenLaptopWMI_Windows::~RGBController_HPOmenLaptopWMI_Windows()
{
    Shutdown();
    controller.reset();
}

void RGBController_HPOmenLaptopWMI_Windows::DeviceUpdateLEDs()
{
    controller->SetColors(colors);
}

void RGBController_HPOmenLaptopWMI_Windows::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_HPOmenLaptopWMI_Windows::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_HPOmenLaptopWMI_Windows::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(m)
    {
        controller->SetBacklight(static_cast<uint8_t>(m->value));
    }
}
