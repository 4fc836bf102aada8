#include "RGBController_Nollie.h"

#include "RGBControllerHelpers.h"

#include <algorithm>

namespace
{
constexpr int32_t DIRECT_MODE_VALUE = 0xFFFF;
}

RGBController_Nollie::RGBController_Nollie(NollieController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Nollie";
    description = "Nollie Controller Device";
    type        = DEVICE_TYPE_LEDSTRIP;
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    modes.push_back(MakeDirectMode(DIRECT_MODE_VALUE));

    SetupZones();
}

RGBController_Nollie::~RGBController_Nollie()
{
    Shutdown();
    controller.reset();
}

void RGBController_Nollie::SetupZones()
{
    std::vector<LinearZoneSpec> specs;
    for(uint32_t zone_idx = 0; zone_idx < controller->GetChannelCount(); zone_idx++)
    {
        specs.push_back({.name             = controller->GetChannelName(zone_idx),
                         .leds_max         = controller->GetLEDsPerChannel(),
                         .first_led_number = 0});
    }
    SetupLinearZones(*this, specs);
    led_zones = LEDZoneIndices(zones);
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
