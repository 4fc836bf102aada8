/*
 * Presents a LIFXController as a light with a Direct mode, whose zone layout follows the lamp's
 * zone count and whose updates pass on the full colour list.
 */
#include "RGBController_LIFX.h"

#include "RGBControllerHelpers.h"

RGBController_LIFX::RGBController_LIFX(std::unique_ptr<LIFXController> controller_in)
    : controller(std::move(controller_in))
{
    name        = "LIFX " + controller->GetName();
    vendor      = controller->GetManufacturer();
    description = "LIFX Device";
    version     = controller->GetVersion();
    serial      = controller->GetSerial();
    location    = controller->GetLocation();
    type        = DEVICE_TYPE_LIGHT;
    modes.push_back(MakeDirectMode(0));
    SetupZones();
}

RGBController_LIFX::~RGBController_LIFX()
{
    Shutdown();
    controller.reset();
}

void RGBController_LIFX::SetupZones()
{
    uint32_t zone_count = controller->GetZoneCount();
    // A count of 1 also covers a multizone lamp that gave no usable answer to the zone query, and
    // a reported 0 lands here too.
    if(zone_count <= 1)
    {
        SetupSingleRGBLightZone(*this);
        return;
    }
    SetupFixedZones(*this, {{"RGB Light Strip", ZONE_TYPE_LINEAR, NumberedLEDs("LED ", zone_count, 0)}});
    zones[0].leds_min = 1;
}

void RGBController_LIFX::DeviceUpdateLEDs()
{
    controller->SetColors(colors);
}
