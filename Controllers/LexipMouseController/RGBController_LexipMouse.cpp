#include "RGBController_LexipMouse.h"

#include "RGBControllerHelpers.h"

RGBController_LexipMouse::RGBController_LexipMouse(LexipMouseController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Lexip";
    type        = DEVICE_TYPE_MOUSE;
    description = name;
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    modes.push_back(MakeDirectMode(0));
    SetupFixedZones(*this, {{"Mouse", ZONE_TYPE_LINEAR, {{"LED 1", 0}}}});
}

RGBController_LexipMouse::~RGBController_LexipMouse()
{
    Shutdown();
    controller.reset();
}

void RGBController_LexipMouse::DeviceUpdateLEDs()
{
    DeviceUpdateZoneLEDs(0);
}

// The mouse has one colour; every update sends it.
void RGBController_LexipMouse::DeviceUpdateZoneLEDs(uint32_t)
{
    if(!colors.empty())
    {
        controller->SetColor(colors[0]);
    }
}

void RGBController_LexipMouse::DeviceUpdateSingleLED(uint32_t led_idx)
{
    DeviceUpdateZoneLEDs(led_idx);
}

void RGBController_LexipMouse::DeviceUpdateMode()
{
    DeviceUpdateZoneLEDs(0);
}
