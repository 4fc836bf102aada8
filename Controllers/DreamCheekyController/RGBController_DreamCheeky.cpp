#include "RGBController_DreamCheeky.h"

#include "RGBControllerHelpers.h"

RGBController_DreamCheeky::RGBController_DreamCheeky(DreamCheekyController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Dream Cheeky";
    type        = DEVICE_TYPE_ACCESSORY;
    description = "Dream Cheeky Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    modes.push_back(MakeDirectMode(0));
    SetupFixedZones(*this, {{"LED", ZONE_TYPE_SINGLE, {{"LED", 0}}}});
}

RGBController_DreamCheeky::~RGBController_DreamCheeky()
{
    Shutdown();
    controller.reset();
}

void RGBController_DreamCheeky::DeviceUpdateLEDs()
{
    if(colors.empty())
    {
        return;
    }
    const rgb_color c = colors[0];
    controller->SetColor(static_cast<uint8_t>(RGBGetRValue(c)), static_cast<uint8_t>(RGBGetGValue(c)),
                         static_cast<uint8_t>(RGBGetBValue(c)));
}
