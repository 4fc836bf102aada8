#include "RGBController_HYTENexus.h"

#include "RGBControllerHelpers.h"

#include <algorithm>
#include <string>

namespace
{
constexpr uint32_t PANEL_LEDS    = 42;
constexpr uint32_t PANEL_HEIGHT  = 9;
constexpr uint32_t PANEL_WIDTH   = 5;
constexpr uint32_t NA            = 0xFFFFFFFF;

// The panel's LEDs, rows top to bottom.
constexpr uint32_t PANEL_MAP[PANEL_HEIGHT * PANEL_WIDTH] = {
    33, 32, NA, 17, 0,
    34, 31, NA, 16, 1,
    35, 30, NA, 15, 2,
    36, 29, 18, 14, 3,
    37, 28, 19, 13, 4,
    38, 27, 20, 12, 5,
    39, 26, 21, 11, 6,
    40, 25, 22, 10, 7,
    41, 24, 23, 9,  8,
};

uint32_t LogoLEDs(const HYTENexusChannel& channel)
{
    return channel.logo_4 ? 4 : channel.logo_6 ? 6 : 0;
}

// The channel's zone: logo, panel, then the accessories in entry order, held
// to what one frame carries.
zone ChannelZone(uint32_t index, const HYTENexusChannel& channel)
{
    zone z;
    z.name = "Channel " + std::to_string(index);
    z.type = channel.panel_42 ? ZONE_TYPE_MATRIX : ZONE_TYPE_LINEAR;

    const uint32_t cap   = HYTENexusController::MAX_FRAME_LEDS;
    const uint32_t logo  = LogoLEDs(channel);
    uint32_t       count = logo + (channel.panel_42 ? PANEL_LEDS : 0);
    if(logo > 0)
    {
        z.segments.push_back({.name = "Logo", .type = ZONE_TYPE_SINGLE, .start_idx = 0, .leds_count = logo});
    }
    if(channel.panel_42)
    {
        z.matrix_map.Set(PANEL_HEIGHT, PANEL_WIDTH, PANEL_MAP);
    }
    const uint32_t devices = std::min<uint32_t>(channel.device_count, HYTENexusChannel::MAX_DEVICES);
    for(uint32_t i = 0; i < devices && count < cap; i++)
    {
        const uint32_t leds = std::min<uint32_t>(channel.devices[i].led_count, cap - count);
        if(leds == 0)
        {
            continue;
        }
        z.segments.push_back({.name       = HYTENexusController::GetDeviceTypeName(channel.devices[i].type),
                              .type       = ZONE_TYPE_LINEAR,
                              .start_idx  = count,
                              .leds_count = leds});
        count += leds;
    }
    z.leds_count = count;
    z.leds_min   = count;
    z.leds_max   = count;
    return z;
}
}

RGBController_HYTENexus::RGBController_HYTENexus(HYTENexusController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = "HYTE";
    type        = DEVICE_TYPE_LEDSTRIP;
    description = "HYTE Nexus Device";
    location    = controller->GetLocation();
    version     = controller->GetFirmwareVersion();

    modes.push_back(MakeDirectMode(0));
    SetupZones();
}

RGBController_HYTENexus::~RGBController_HYTENexus()
{
    Shutdown();
    controller.reset();
}

void RGBController_HYTENexus::SetupZones()
{
    zones.clear();
    leds.clear();
    zone_owned_leds.clear();
    for(uint32_t a = 0; a < controller->GetChannelCount(); a++)
    {
        zone z = ChannelZone(a, controller->GetChannel(a));
        zone_owned_leds.push_back(z.leds_count);
        for(uint32_t j = 0; j < z.leds_count; j++)
        {
            led l;
            l.name  = "Channel " + std::to_string(a) + " LED " + std::to_string(j);
            l.value = a;
            leds.push_back(l);
        }
        zones.push_back(std::move(z));
    }
    SetupColors();
}

void RGBController_HYTENexus::DeviceUpdateLEDs()
{
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        DeviceUpdateZoneLEDs(zone_idx);
    }
}

void RGBController_HYTENexus::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    // A size configured on these fixed zones never reaches the frame: only the colours the zone owns are sent.
    const zone& z     = zones[zone_idx];
    uint32_t    count = z.colors ? std::min(z.leds_count, zone_owned_leds[zone_idx]) : 0;
    controller->SendChannelColors(static_cast<uint8_t>(zone_idx), static_cast<uint16_t>(count), z.colors);
}

void RGBController_HYTENexus::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx < leds.size())
    {
        DeviceUpdateZoneLEDs(leds[led_idx].value);
    }
}

void RGBController_HYTENexus::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}
