#include "RGBController_PhilipsHue.h"

#include "Controllers/Common/ColorBytes.h"
#include "RGBControllerHelpers.h"

RGBController_PhilipsHue::RGBController_PhilipsHue(std::unique_ptr<PhilipsHueController> controller_in)
    : controller(std::move(controller_in))
{
    name        = controller->GetManufacturer() + " " + controller->GetModelID();
    description = "Philips Hue Device";
    version     = controller->GetVersion();
    serial      = controller->GetUniqueID();
    location    = controller->GetLocation();
    type        = DEVICE_TYPE_LIGHT;

    modes.push_back(MakeDirectMode(0));
    SetupSingleRGBLightZone(*this);
}

RGBController_PhilipsHue::~RGBController_PhilipsHue()
{
    Shutdown();
}

void RGBController_PhilipsHue::DeviceUpdateLEDs()
{
    if(colors.empty())
    {
        return;
    }
    controller->SetColor(RedByte(colors[0]), GreenByte(colors[0]), BlueByte(colors[0]));
}
