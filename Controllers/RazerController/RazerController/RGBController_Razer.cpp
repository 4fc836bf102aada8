#include "RGBController_Razer.h"

RGBController_Razer::RGBController_Razer(RazerController* controller_ptr) : controller(controller_ptr)
{
}

RGBController_Razer::~RGBController_Razer()
{
    Shutdown();
}

void RGBController_Razer::SetupZones()
{
}

void RGBController_Razer::DeviceUpdateLEDs()
{
}

void RGBController_Razer::DeviceUpdateZoneLEDs(uint32_t /*zone_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_Razer::DeviceUpdateSingleLED(uint32_t /*led_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_Razer::DeviceUpdateMode()
{
}
