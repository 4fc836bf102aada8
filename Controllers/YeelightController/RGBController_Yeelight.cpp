#include "RGBController_Yeelight.h"

#include "RGBControllerHelpers.h"

RGBController_Yeelight::RGBController_Yeelight(std::unique_ptr<YeelightController> controller_in)
    : controller(std::move(controller_in))
{
    name        = controller->GetName();
    vendor      = controller->GetName();
    description = "Yeelight Device";
    location    = controller->GetLocation();
    type        = DEVICE_TYPE_LIGHT;

    mode m = MakeDirectMode(0);
    m.name = controller->GetMusicMode() ? "Direct" : "Static";
    modes.push_back(m);
    SetupSingleRGBLightZone(*this);
}

RGBController_Yeelight::~RGBController_Yeelight()
{
    Shutdown();
    controller.reset();
}

void RGBController_Yeelight::DeviceUpdateLEDs()
{
    if(colors.empty())
    {
        return;
    }
    controller->SetColor(RGBGetRValue(colors[0]), RGBGetGValue(colors[0]), RGBGetBValue(colors[0]));
}
