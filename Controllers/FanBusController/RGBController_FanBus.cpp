#include "RGBController_FanBus.h"

#include "RGBControllerHelpers.h"

RGBController_FanBus::RGBController_FanBus(FanBusController* controller_ptr) : controller(controller_ptr)
{
    name        = "FanBus Device";
    description = "FanBus Device";
    location    = controller->GetLocation();
    type        = DEVICE_TYPE_COOLER;

    modes.push_back(MakeDirectMode(0));
    SetupFixedZones(*this, {{"Fan LEDs", ZONE_TYPE_SINGLE, NumberedLEDs("LED ", FanBusController::LED_COUNT, 0)}});
}

RGBController_FanBus::~RGBController_FanBus()
{
    Shutdown();
}

void RGBController_FanBus::DeviceUpdateLEDs()
{
    controller->SetLEDs(colors);
}
