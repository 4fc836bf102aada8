#include "RGBController_GameSir.h"

#include "RGBControllerHelpers.h"

RGBController_GameSir::RGBController_GameSir(GameSirController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "GameSir";
    type        = DEVICE_TYPE_GAMEPAD;
    description = "GameSir RGB Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    mode m = MakeDirectMode(0xFFFF);
    m.name = "Static";
    modes.push_back(m);
    SetupFixedZones(*this, {{"Controller", ZONE_TYPE_SINGLE, {{"Main LED", 0}}}});
}

RGBController_GameSir::~RGBController_GameSir()
{
    Shutdown();
    controller.reset();
}

void RGBController_GameSir::DeviceUpdateLEDs()
{
    if(colors.empty())
    {
        return;
    }
    const rgb_color c = colors[0];
    controller->SetColor(static_cast<uint8_t>(RGBGetRValue(c)), static_cast<uint8_t>(RGBGetGValue(c)),
                         static_cast<uint8_t>(RGBGetBValue(c)));
}
