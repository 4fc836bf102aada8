#include "RGBController_Nollie.h"

#include <algorithm>

namespace
{
constexpr uint32_t FIRST_SETUP_FLAGS = 0x3E;    // size, name, type, matrix map and segments configurable
constexpr int32_t  DIRECT_MODE_VALUE = 0xFFFF;
}

RGBController_Nollie::RGBController_Nollie(NollieController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Nollie";
    description = "Nollie Controller Device";
    type        = DEVICE_TYPE_LEDSTRIP;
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

RGBController_Nollie::~RGBController_Nollie()
{
    Shutdown();
    controller.reset();
}

void RGBController_Nollie::SetupZones()
{
    leds.clear();
    colors.clear();
    led_zones.clear();

    bool first_setup = zones.empty();
    zones.resize(controller->GetChannelCount());

    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        zone& z    = zones[zone_idx];
        z.leds_min = 0;
        z.leds_max = controller->GetLEDsPerChannel();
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
            led_zones.push_back(zone_idx);
        }
    }

    SetupColors();
}

void RGBController_Nollie::SendZone(uint32_t zone_idx, uint32_t channel)
{
    const zone& z = zones[zone_idx];
    controller->SendChannel(channel, z.colors, z.colors ? z.leds_count : 0);
}

void RGBController_Nollie::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    if(controller->GetOptionZone() == static_cast<int>(zone_idx))
    {
        controller->SendOptionReport(zones[zone_idx].leds_count <= NollieController::OPTION_ZONE_MAX_LEDS ? 1 : 0);
    }
    if(controller->SendsChannelCounts())
    {
        controller->SendChannelCounts({zones[zone_idx].leds_count});
    }
    SetupZones();
}

void RGBController_Nollie::DeviceUpdateLEDs()
{
    const uint32_t* map = controller->GetChannelMap();
    if(!controller->UsesLargeReports())
    {
        for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
        {
            if(zones[zone_idx].leds_count > 0)
            {
                SendZone(zone_idx, zone_idx);
            }
        }
        controller->SendFrameEnd();
        return;
    }

    // The hub commits each bank of channels when its last channel arrives, so
    // channels go out in ascending order and the bank ends always do.
    std::vector<std::pair<uint32_t, uint32_t>> order;    // hardware channel, zone
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        uint32_t channel = map[zone_idx];
        if(zones[zone_idx].leds_count > 0 || channel == NollieController::LAST_CHANNEL_LOW
           || channel == NollieController::LAST_CHANNEL_HIGH)
        {
            order.push_back({channel, zone_idx});
        }
    }
    std::sort(order.begin(), order.end());
    for(const auto& [channel, zone_idx] : order)
    {
        SendZone(zone_idx, channel);
    }
}

void RGBController_Nollie::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx < zones.size())
    {
        SendZone(zone_idx, controller->GetChannelMap()[zone_idx]);
    }
}

void RGBController_Nollie::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx < led_zones.size())
    {
        DeviceUpdateZoneLEDs(led_zones[led_idx]);
    }
}

void RGBController_Nollie::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}
