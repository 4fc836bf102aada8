#include "RGBController_DRGB.h"

#include "RGBControllerHelpers.h"

#include <algorithm>

namespace
{
constexpr int32_t DIRECT_MODE_VALUE = 0xFFFF;
}

RGBController_DRGB::RGBController_DRGB(DRGBController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "DRGB";
    description = "DRGB Controller Device";
    type        = DEVICE_TYPE_LEDSTRIP;
    version     = controller->GetFirmwareString();
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    modes.push_back(MakeDirectMode(DIRECT_MODE_VALUE));

    SetupZones();
}

RGBController_DRGB::~RGBController_DRGB()
{
    Shutdown();
    controller.reset();
}

void RGBController_DRGB::SetupZones()
{
    // A count goes out as one byte, so a channel never takes more than 255 LEDs.
    uint32_t leds_max = std::min<uint32_t>(controller->GetLEDsPerChannel(), DRGBController::MAX_WIRE_LEDS_PER_CHANNEL);
    std::vector<LinearZoneSpec> specs;
    for(uint32_t zone_idx = 0; zone_idx < controller->GetChannelCount(); zone_idx++)
    {
        specs.push_back({.name = controller->GetChannelName(zone_idx), .leds_max = leds_max, .first_led_number = 0});
    }
    SetupLinearZones(*this, specs);
}

void RGBController_DRGB::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx < zones.size())
    {
        SetupZones();
    }
}

void RGBController_DRGB::DeviceUpdateLEDs()
{
    std::vector<DRGBChannelColors> channels;
    for(const zone& z : zones)
    {
        channels.push_back({z.colors, z.colors ? z.leds_count : 0});
    }
    controller->SendFrame(channels);
}

// The hub takes whole frames only; a zone or LED update waits for the next frame.
void RGBController_DRGB::DeviceUpdateZoneLEDs(uint32_t) {}
void RGBController_DRGB::DeviceUpdateSingleLED(uint32_t) {}

void RGBController_DRGB::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}
