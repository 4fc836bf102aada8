#include "RGBController_CorsairVoid.h"

#include "RGBControllerHelpers.h"

RGBController_CorsairVoid::RGBController_CorsairVoid(CorsairVoidController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = "Corsair";
    type        = DEVICE_TYPE_HEADSET;
    description = "Corsair Void Pro Headset Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    modes.push_back(MakeDirectMode(0));

    SetupFixedZones(*this, {{"Left Earcup", ZONE_TYPE_SINGLE, {{"Left Earcup", 0}}},
                            {"Right Earcup", ZONE_TYPE_SINGLE, {{"Right Earcup", 0}}}});
}

RGBController_CorsairVoid::~RGBController_CorsairVoid()
{
    Shutdown();
    controller.reset();
}

void RGBController_CorsairVoid::DeviceUpdateLEDs()
{
    if(colors.size() >= 2)
    {
        controller->SetLEDs(colors[0], colors[1]);
    }
}

void RGBController_CorsairVoid::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_CorsairVoid::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}
