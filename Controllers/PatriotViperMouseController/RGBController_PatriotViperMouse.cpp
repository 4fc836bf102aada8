#include "RGBController_PatriotViperMouse.h"

#include "RGBControllerHelpers.h"

namespace
{
// The mouse's only mode, and the only one in which it takes colours.
constexpr int32_t DIRECT_VALUE = 1;
}

RGBController_PatriotViperMouse::RGBController_PatriotViperMouse(PatriotViperMouseController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Patriot";
    type        = DEVICE_TYPE_MOUSE;
    description = "Patriot Viper Mouse";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    modes.push_back(MakeDirectMode(DIRECT_VALUE));
    SetupZones();
}

RGBController_PatriotViperMouse::~RGBController_PatriotViperMouse()
{
    Shutdown();
    controller.reset();
}

// LED numbers run on across the zones: colour i is the mouse's LED i.
void RGBController_PatriotViperMouse::SetupZones()
{
    SetupFixedZones(*this, {{"Left", ZONE_TYPE_LINEAR, NumberedLEDs("LED ", 3, 1)},
                            {"Right", ZONE_TYPE_LINEAR, NumberedLEDs("LED ", 3, 4)},
                            {"Mousewheel", ZONE_TYPE_SINGLE, NumberedLEDs("LED ", 1, 7)}});
}

void RGBController_PatriotViperMouse::DeviceUpdateLEDs()
{
    DeviceUpdateMode();
}

void RGBController_PatriotViperMouse::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(active && active->value == DIRECT_VALUE)
    {
        controller->SetColors(colors);
    }
}
