#pragma once

// The device-model side both raw USB hubs share: four user-sized channels,
// colour hooks that send the mode first until one has gone out, and a mode
// update that loads every channel and ends with the hub's Synchronize.

#include "LianLiHubCommon.h"
#include "RGBController.h"
#include "RGBControllerHelpers.h"

#include <cstdint>
#include <memory>

template <class Controller>
class LianLiUsbHubAdapter : public RGBController
{
public:
    // What sets one hub apart from the other.
    struct Rules
    {
        uint32_t leds_max;
        uint8_t (*fan_code)(const zone& z);
        // Speed, direction (and brightness) codes of one channel.
        void (*load_codes)(Controller& controller, uint32_t channel, const mode& m);
        // Hub-wide settings of the mode, after every channel; may be null.
        void (*load_mode)(Controller& controller, const mode& m);
    };

    ~LianLiUsbHubAdapter() override
    {
        Shutdown();
        controller.reset();
    }

protected:
    // Takes ownership of the controller.
    LianLiUsbHubAdapter(Controller* controller_ptr, const Rules& rules) : controller(controller_ptr), rules(rules)
    {
        type     = DEVICE_TYPE_COOLER;
        version  = controller->GetFirmwareVersion();
        location = controller->GetLocation();
        serial   = controller->GetSerial();
        SetupLianLiChannelZones(*this, rules.leds_max);
    }

    void DeviceConfigureZone(uint32_t zone_idx) override
    {
        if(zone_idx < zones.size())
        {
            SetupLianLiChannelZones(*this, rules.leds_max);
        }
    }

    void DeviceUpdateLEDs() override
    {
        SendModeOnce();
        for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
        {
            LoadZoneColors(zone_idx);
        }
        controller->Synchronize();
    }

    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override
    {
        if(zone_idx >= zones.size())
        {
            return;
        }
        SendModeOnce();
        LoadZoneColors(zone_idx);
        controller->Synchronize();
    }

    // The LED's value is its channel.
    void DeviceUpdateSingleLED(uint32_t led_idx) override
    {
        if(led_idx < leds.size())
        {
            DeviceUpdateZoneLEDs(leds[led_idx].value);
        }
    }

    void DeviceUpdateMode() override
    {
        const mode* m = ActiveModeOf(*this);
        if(!m)
        {
            return;
        }
        mode_sent = true;
        for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
        {
            const zone& z = zones[zone_idx];
            controller->SetFanCode(zone_idx, rules.fan_code(z));
            if(m->color_mode == MODE_COLORS_PER_LED)
            {
                controller->SetChannelLEDs(zone_idx, z.colors, z.colors ? z.leds_count : 0);
            }
            else if(m->color_mode == MODE_COLORS_MODE_SPECIFIC)
            {
                controller->SetChannelLEDs(zone_idx, m->colors.data(), m->colors.size());
            }
            else
            {
                controller->SetChannelLEDs(zone_idx, nullptr, 0);
            }
            controller->SetChannelMode(zone_idx, static_cast<uint8_t>(m->value & 0xFF));
            rules.load_codes(*controller, zone_idx, *m);
        }
        if(rules.load_mode)
        {
            rules.load_mode(*controller, *m);
        }
        controller->Synchronize();
    }

private:
    void SendModeOnce()
    {
        if(!mode_sent)
        {
            DeviceUpdateMode();
        }
    }

    void LoadZoneColors(uint32_t zone_idx)
    {
        const zone& z = zones[zone_idx];
        controller->SetFanCode(zone_idx, rules.fan_code(z));
        controller->SetChannelLEDs(zone_idx, z.colors, z.colors ? z.leds_count : 0);
    }

    std::unique_ptr<Controller> controller;
    Rules                       rules;
    // Colour updates send the mode first until one has gone out.
    bool                        mode_sent = false;
};

// 1 when the mode turns left and right and is set to Right, else 0.
inline uint8_t LianLiDirectionCode(const mode& m)
{
    return (m.flags & MODE_FLAG_HAS_DIRECTION_LR) && (m.direction & 0xFF) == MODE_DIRECTION_RIGHT ? 1 : 0;
}
