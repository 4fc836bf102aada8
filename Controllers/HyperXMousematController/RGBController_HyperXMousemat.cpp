#include "RGBController_HyperXMousemat.h"

#include "RGBControllerHelpers.h"

#include <chrono>

namespace
{
constexpr int32_t DIRECT_VALUE    = 0xFFFF;
constexpr auto    KEEPALIVE_TICK  = std::chrono::milliseconds(10);
constexpr auto    KEEPALIVE_STALE = std::chrono::milliseconds(50);

std::vector<led> ZoneLEDs(const std::string& zone_name, uint32_t count)
{
    return count == 1 ? std::vector<led>{{zone_name, 0}} : NumberedLEDs(zone_name + " LED ", count);
}
}

RGBController_HyperXMousemat::RGBController_HyperXMousemat(HyperXMousematController* controller_ptr,
                                                           uint32_t underglow_leds, uint32_t strip_leds)
    : controller(controller_ptr), keepalive(*this, KEEPALIVE_TICK, KEEPALIVE_STALE)
{
    name        = controller->GetDeviceName();
    vendor      = "HyperX";
    type        = DEVICE_TYPE_MOUSEMAT;
    description = "HyperX Mousemat Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();
    modes.push_back(MakeDirectMode(DIRECT_VALUE));

    std::vector<FixedZoneSpec> specs;
    if(underglow_leds > 0)
    {
        specs.push_back({"Underglow", ZONE_TYPE_LINEAR, ZoneLEDs("Underglow", underglow_leds)});
    }
    if(strip_leds > 0)
    {
        specs.push_back({"LED Strip", ZONE_TYPE_LINEAR, ZoneLEDs("LED Strip", strip_leds)});
    }
    SetupFixedZones(*this, specs);
    keepalive.Start();
}

RGBController_HyperXMousemat::~RGBController_HyperXMousemat()
{
    keepalive.Stop();
    Shutdown();
    controller.reset();
}

void RGBController_HyperXMousemat::DeviceUpdateLEDs()
{
    keepalive.NoteUpload();
    controller->SendColors(colors);
}
