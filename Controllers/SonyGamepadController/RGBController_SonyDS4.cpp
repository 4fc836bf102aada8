#include "RGBController_SonyDS4.h"

#include "RGBControllerHelpers.h"

RGBController_SonyDS4::RGBController_SonyDS4(SonyDS4Controller* controller_ptr) : controller(controller_ptr)
{
    name        = "Sony DualShock 4";
    vendor      = "Sony";
    type        = DEVICE_TYPE_GAMEPAD;
    description = "Sony DualShock 4 Device";
    location    = controller->GetLocation();
    serial      = controller->GetSerial();

    modes.push_back(MakeDirectMode(0));
    SetupFixedZones(*this, {{"Controller Zone", ZONE_TYPE_SINGLE, {{"Controller LED", 0}}}});
}

RGBController_SonyDS4::~RGBController_SonyDS4()
{
    Shutdown();
    controller.reset();
}

void RGBController_SonyDS4::DeviceUpdateLEDs()
{
    const rgb_color c = colors.empty() ? 0 : colors[0];
    controller->SetColors(RGBGetRValue(c), RGBGetGValue(c), RGBGetBValue(c));
}

void RGBController_SonyDS4::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_SonyDS4::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}
