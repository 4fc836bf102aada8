#include "RGBController_MSIRGB.h"

#include "Controllers/Common/I2CHelpers.h"
#include "RGBControllerHelpers.h"

RGBController_MSIRGB::RGBController_MSIRGB(MSIRGBController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "MSI";
    type        = DEVICE_TYPE_MOTHERBOARD;
    description = "MSI-RGB Device";
    location    = controller->GetDeviceLocation();

    modes.push_back(MakeDirectMode(0));
    SetupZones();
}

RGBController_MSIRGB::~RGBController_MSIRGB()
{
    Shutdown();
    controller.reset();
}

void RGBController_MSIRGB::SetupZones()
{
    SetupFixedZones(*this, {{"MSI Zone", ZONE_TYPE_SINGLE, {led{"MSI LED", 0}}}});
}

void RGBController_MSIRGB::DeviceUpdateLEDs()
{
    if(colors.empty())
    {
        return;
    }
    controller->SetColor(RedByte(colors[0]), GreenByte(colors[0]), BlueByte(colors[0]));
}

void RGBController_MSIRGB::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_MSIRGB::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_MSIRGB::DeviceUpdateMode()
{
}
