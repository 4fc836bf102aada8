/*
 * Presents one LEDStripController as an RGB device with a Direct mode and a single zone. The
 * constructor copies the identity strings and calls SetupZones, which can run again without losing
 * what the user configured; afterwards DeviceUpdateLEDs passes the whole colour list to the strip.
 */
#include "RGBController_LEDStrip.h"

#include "RGBControllerHelpers.h"

namespace
{
// Name, type, matrix map and segments may be set by the user; the size is the strip's.
constexpr uint32_t STRIP_ZONE_FLAGS = ZONE_FLAG_MANUALLY_CONFIGURABLE_NAME | ZONE_FLAG_MANUALLY_CONFIGURABLE_TYPE
                                    | ZONE_FLAG_MANUALLY_CONFIGURABLE_MATRIX_MAP
                                    | ZONE_FLAG_MANUALLY_CONFIGURABLE_SEGMENTS;
}

RGBController_LEDStrip::RGBController_LEDStrip(LEDStripController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetName();
    description = "Serial LED Strip Device";
    location    = controller->GetLocation();
    type        = DEVICE_TYPE_LEDSTRIP;

    modes.push_back(MakeDirectMode(0));
    SetupZones();
}

RGBController_LEDStrip::~RGBController_LEDStrip()
{
    Shutdown();
}

void RGBController_LEDStrip::SetupZones()
{
    leds.clear();
    colors.clear();
    // Flags are set only when the zone is first made, so a later call keeps the user's configured
    // bits that the tests below read.
    if(zones.empty())
    {
        zones.resize(1);
        zones[0].flags = STRIP_ZONE_FLAGS;
    }
    zones.resize(1);

    zone&          z     = zones[0];
    const uint32_t count = controller->GetLEDCount();
    if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_NAME))
    {
        z.name = "LED Strip";
    }
    if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_TYPE))
    {
        z.type = ZONE_TYPE_LINEAR;
    }
    if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP))
    {
        z.matrix_map.Set(0, 0, nullptr);
    }
    z.leds_min   = count;
    z.leds_max   = count;
    z.leds_count = count;
    // Runs after the name is settled, because the zone name, the user's or the default, goes into
    // the LED names.
    for(led& l : NumberedLEDs(z.name + ", LED ", count, 0))
    {
        leds.push_back(std::move(l));
    }
    SetupColors();
}

void RGBController_LEDStrip::DeviceUpdateLEDs()
{
    controller->SetLEDs(colors);
}
