#include "RGBController_LianLiUniversalScreen.h"

#include "RGBControllerHelpers.h"

RGBController_LianLiUniversalScreen::RGBController_LianLiUniversalScreen(LianLiUniversalScreenController* controller_ptr)
    : controller(controller_ptr)
{
    name        = "Lian Li Universal Screen";
    vendor      = "Lian Li";
    type        = DEVICE_TYPE_MONITOR;
    description = "Lian Li Universal Screen Device";
    version     = controller->GetFirmwareVersion();
    serial      = controller->GetSerial();
    location    = controller->GetLocation();

    modes.push_back(MakeDirectMode(0));
    SetupZones();
}

RGBController_LianLiUniversalScreen::~RGBController_LianLiUniversalScreen()
{
    Shutdown();
    controller.reset();
}

void RGBController_LianLiUniversalScreen::SetupZones()
{
    SetupFixedZones(*this, {{"Screen Lighting", ZONE_TYPE_LINEAR, NumberedLEDs("Screen Lighting LED ", LED_COUNT, 0)}});
}

void RGBController_LianLiUniversalScreen::DeviceUpdateLEDs()
{
    controller->SetLEDColours(colors.data(), colors.size());
}
