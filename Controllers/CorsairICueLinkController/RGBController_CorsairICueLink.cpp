#include "RGBController_CorsairICueLink.h"

#include "RGBControllerHelpers.h"

#include <chrono>

namespace
{
constexpr int32_t DIRECT_MODE_VALUE  = 0;
constexpr uint8_t TYPE_PUMP_LCD      = 0x06;
constexpr uint8_t TYPE_COOLER        = 0x07;
constexpr uint8_t TYPE_TITAN_COOLER  = 0x11;

// The hub goes back to its own lighting after a while without colours.
constexpr auto    KEEPALIVE_CHECK    = std::chrono::seconds(1);
constexpr auto    KEEPALIVE_STALE    = std::chrono::seconds(5);

FixedZoneSpec ZoneOf(const CorsairICueLinkDevice& device)
{
    return {device.name, ZONE_TYPE_LINEAR, NumberedLEDs("LED ", device.led_channels)};
}
}

RGBController_CorsairICueLink::RGBController_CorsairICueLink(CorsairICueLinkController* controller_ptr)
    : controller(controller_ptr),
      // The update thread sends it, under the locks every colour send takes.
      keepalive(keepalive_mutex, KEEPALIVE_CHECK, KEEPALIVE_STALE, [this] { RequestLEDsUpdate(); })
{
    name        = controller->GetName();
    vendor      = "Corsair";
    description = "iCUE Link Device";
    version     = controller->GetFirmwareString();
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();
    type        = DEVICE_TYPE_COOLER;

    modes.push_back(MakeDirectMode(DIRECT_MODE_VALUE));

    SetupZones();

    keepalive.Start();
}

RGBController_CorsairICueLink::~RGBController_CorsairICueLink()
{
    Shutdown();
    keepalive.Stop();
    controller.reset();
}

void RGBController_CorsairICueLink::SetupZones()
{
    // A pump LCD shows as part of each cooler it sits on, and not on its own.
    std::vector<const CorsairICueLinkDevice*> devices = controller->GetDevices();
    std::vector<FixedZoneSpec>                specs;
    for(const CorsairICueLinkDevice* d : devices)
    {
        if(d->type == TYPE_PUMP_LCD)
        {
            continue;
        }
        specs.push_back(ZoneOf(*d));
        if(d->type == TYPE_COOLER || d->type == TYPE_TITAN_COOLER)
        {
            for(const CorsairICueLinkDevice* p : devices)
            {
                if(p->type == TYPE_PUMP_LCD)
                {
                    specs.push_back(ZoneOf(*p));
                }
            }
        }
    }
    SetupFixedZones(*this, specs);
}

void RGBController_CorsairICueLink::DeviceUpdateLEDs()
{
    keepalive.NoteWrite();
    controller->UpdateLights(colors.data(), colors.size());
}

void RGBController_CorsairICueLink::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_CorsairICueLink::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_CorsairICueLink::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}
