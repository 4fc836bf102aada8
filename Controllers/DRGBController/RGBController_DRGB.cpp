#include "RGBController_DRGB.h"

#include <algorithm>

namespace
{
constexpr uint32_t FIRST_SETUP_FLAGS = 0x3E;    // size, name, type, matrix map and segments configurable
constexpr int32_t  DIRECT_MODE_VALUE = 0xFFFF;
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

    mode direct;
    direct.name       = "Direct";
    direct.value      = DIRECT_MODE_VALUE;
    direct.flags      = MODE_FLAG_HAS_PER_LED_COLOR;
    direct.color_mode = MODE_COLORS_PER_LED;
    modes.push_back(direct);

    SetupZones();
}

RGBController_DRGB::~RGBController_DRGB()
{
    Shutdown();
    controller.reset();
}

void RGBController_DRGB::SetupZones()
{
    leds.clear();
    colors.clear();

    bool first_setup = zones.empty();
    zones.resize(controller->GetChannelCount());

    // A count goes out as one byte, so a channel never takes more than 255 LEDs.
    uint32_t leds_max = std::min<uint32_t>(controller->GetLEDsPerChannel(), DRGBController::MAX_WIRE_LEDS_PER_CHANNEL);
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        zone& z    = zones[zone_idx];
        z.leds_min = 0;
        z.leds_max = leds_max;
        if(first_setup)
        {
            z.flags = FIRST_SETUP_FLAGS;
        }
        if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_NAME))
        {
            z.name = controller->GetChannelName(zone_idx);
        }
        if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE))
        {
            z.leds_count = 0;
        }
        z.leds_count = std::min(z.leds_count, z.leds_max);
        if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_TYPE))
        {
            z.type = ZONE_TYPE_LINEAR;
        }
        if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP))
        {
            z.matrix_map.Set(0, 0, nullptr);
        }
        for(uint32_t led_idx = 0; led_idx < z.leds_count; led_idx++)
        {
            led new_led;
            new_led.name  = z.name + ", LED " + std::to_string(led_idx);
            new_led.value = 0;
            leds.push_back(new_led);
        }
    }

    SetupColors();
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
