#include "RGBController_PalitGPUv1.h"

#include "Controllers/Common/I2CHelpers.h"
#include "RGBControllerHelpers.h"

RGBController_PalitGPUv1::RGBController_PalitGPUv1(PalitGPUv1Controller* controller_ptr)
    : I2CCardAdapter(controller_ptr, "Palit", "Palit GPU V1 Device")
{
    modes.push_back(MakeDirectMode(1));
    SetupFixedZones(*this, {{"GPU", ZONE_TYPE_SINGLE, {{"GPU", 0}}}});
    // Red, green, blue; a failed read keeps its low byte (0xFF).
    uint8_t red   = LowByte(controller->GetRed());
    uint8_t green = LowByte(controller->GetGreen());
    uint8_t blue  = LowByte(controller->GetBlue());
    colors[0]     = ToRGBColor(red, green, blue);
}

RGBController_PalitGPUv1::~RGBController_PalitGPUv1()
{
    Shutdown();
}

void RGBController_PalitGPUv1::DeviceUpdateLEDs()
{
    for(rgb_color color : colors)
    {
        controller->SetColor(RedByte(color), GreenByte(color), BlueByte(color));
    }
}
