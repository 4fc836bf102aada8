#pragma once

// What the NZXT hub adapters share: every channel is one zone with its own
// effects, Direct streams each channel's colours, and an effect's direction
// flag is set for Left. The controller takes SetChannelLEDs (channel, colours,
// count) and SetChannelEffect (channel, mode, speed, direction, colours, count).

#include "NZXTPerZoneModes.h"
#include "RGBControllerHelpers.h"

#include <cstdint>
#include <memory>
#include <span>

template <class Controller>
class NZXTChannelAdapter : public NZXTPerZoneModesAdapter
{
protected:
    // Takes ownership of the controller.
    NZXTChannelAdapter(Controller* controller_ptr, int32_t direct_value)
        : NZXTPerZoneModesAdapter(direct_value), controller(controller_ptr), direct_value(direct_value)
    {
    }

    // "Direct" (clearing every zone's selection), then the table, then each
    // zone's copies of the table. Run once the zones exist.
    void AddModes(std::span<const ModeSpec> table, const ModeRanges& ranges)
    {
        mode direct = MakeDirectMode(direct_value);
        direct.flags |= MODE_FLAG_REQUIRES_ZONE_MODE_RESET;
        modes.push_back(direct);
        AppendModes(modes, table, ranges);
        AddPerZoneModes();
    }

    // Rebuilds zones, LEDs and colours from the controller.
    virtual void SetupZones() = 0;

    void DeviceConfigureZone(uint32_t zone_idx) override
    {
        if(zone_idx < zones.size())
        {
            SetupZones();
        }
    }

    void DeviceUpdateLEDs() override
    {
        for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
        {
            DeviceUpdateZoneLEDs(zone_idx);
        }
    }

    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override
    {
        if(zone_idx >= zones.size() || !DirectModeActive())
        {
            return;
        }
        const zone& z = zones[zone_idx];
        controller->SetChannelLEDs(static_cast<uint8_t>(zone_idx), z.colors, z.colors ? z.leds_count : 0);
    }

    void SendZoneEffect(uint32_t zone_idx, const mode& effect) override
    {
        controller->SetChannelEffect(static_cast<uint8_t>(zone_idx), static_cast<uint8_t>(effect.value),
                                     static_cast<uint8_t>(effect.speed), effect.direction == MODE_DIRECTION_LEFT,
                                     effect.colors.empty() ? nullptr : effect.colors.data(),
                                     static_cast<uint32_t>(effect.colors.size()));
    }

    // The destructor of the adapter runs Shutdown before this goes.
    std::unique_ptr<Controller> controller;

private:
    int32_t direct_value;
};

// Colours as the NZXT hubs take them: green, red, blue per LED.
inline void PutNZXTColorBytes(uint8_t* out, const rgb_color* colors, uint32_t count)
{
    for(uint32_t i = 0; colors && i < count; i++)
    {
        out[3 * i]     = static_cast<uint8_t>(RGBGetGValue(colors[i]));
        out[3 * i + 1] = static_cast<uint8_t>(RGBGetRValue(colors[i]));
        out[3 * i + 2] = static_cast<uint8_t>(RGBGetBValue(colors[i]));
    }
}
