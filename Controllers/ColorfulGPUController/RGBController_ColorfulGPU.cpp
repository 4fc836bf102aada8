#include "RGBController_ColorfulGPU.h"

#include "RGBControllerHelpers.h"

RGBController_ColorfulGPU::RGBController_ColorfulGPU(ColorfulGPUController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Colorful";
    description = name;
    location    = controller->GetDeviceLocation();
    type        = DEVICE_TYPE_GPU;

    modes.push_back(MakeDirectMode(0));

    // Nothing is read back: the card starts black in the model.
    SetupFixedZones(*this, {{"GPU", ZONE_TYPE_LINEAR, {{"GPU LED", 0}}}});
}

RGBController_ColorfulGPU::~RGBController_ColorfulGPU()
{
    Shutdown();
    controller.reset();
}

void RGBController_ColorfulGPU::DeviceUpdateLEDs()
{
    if(!colors.empty())
    {
        controller->SetDirect(colors[0]);
    }
}

void RGBController_ColorfulGPU::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_ColorfulGPU::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_ColorfulGPU::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}
