/*
 * Offers the card as a single LED with Direct mode, sending its one colour again on an LED or a
 * mode update.
 */
#include "RGBController_ColorfulGPU.h"

#include "RGBControllerHelpers.h"

RGBController_ColorfulGPU::RGBController_ColorfulGPU(ColorfulGPUController* controller_ptr)
    : I2CCardAdapter(controller_ptr, "Colorful", controller_ptr->GetDeviceName())
{
    modes.push_back(MakeDirectMode(0));

    // Nothing is read back: the card starts black in the model.
    SetupFixedZones(*this, {{"GPU", ZONE_TYPE_LINEAR, {{"GPU LED", 0}}}});
}

RGBController_ColorfulGPU::~RGBController_ColorfulGPU()
{
    Shutdown();
}

void RGBController_ColorfulGPU::DeviceUpdateLEDs()
{
    // Guards the index below: with no colours nothing is sent.
    if(!colors.empty())
    {
        controller->SetDirect(colors[0]);
    }
}

void RGBController_ColorfulGPU::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}
