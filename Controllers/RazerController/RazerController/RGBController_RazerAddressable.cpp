#include "RGBController_RazerAddressable.h"

RGBController_RazerAddressable::RGBController_RazerAddressable(RazerController* controller_ptr) : controller(controller_ptr)
{
}

RGBController_RazerAddressable::~RGBController_RazerAddressable()
{
    Shutdown();
}

void RGBController_RazerAddressable::SetupZones()
{
}

void RGBController_RazerAddressable::DeviceUpdateLEDs()
{
}

void RGBController_RazerAddressable::DeviceUpdateZoneLEDs(uint32_t /*zone_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_RazerAddressable::DeviceUpdateSingleLED(uint32_t /*led_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_RazerAddressable::DeviceUpdateMode()
{
}

void RGBController_RazerAddressable::DeviceConfigureZone(uint32_t /*zone_idx*/)
{
}
