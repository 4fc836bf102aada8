/*
 * Fills in what first-generation mouse adapters have in common: identity fields, where reading the
 * version takes a report exchange with the mouse, and fixed zones that follow the order of the
 * given names, which is also the LED order.
 */
#include "AsusAuraMouseGen1Adapters.h"

#include "RGBControllerHelpers.h"

void SetGen1Identity(RGBController& device, AsusAuraMouseGen1Controller& controller)
{
    device.name        = controller.GetDeviceName();
    device.vendor      = "ASUS";
    device.type        = DEVICE_TYPE_MOUSE;
    device.description = "ASUS Aura Mouse Device";
    device.version     = controller.GetVersion();
    device.location    = controller.GetDeviceLocation();
    device.serial      = controller.GetSerialString();
}

void SetupGen1Zones(RGBController& device, const std::vector<const char*>& names)
{
    std::vector<FixedZoneSpec> specs;
    for(const char* n : names)
    {
        specs.push_back({n, ZONE_TYPE_SINGLE, {led{n, 1}}});
    }
    SetupFixedZones(device, specs);
}
