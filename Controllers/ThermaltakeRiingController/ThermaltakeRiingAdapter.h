#pragma once

// The adapter design the Riing, Riing Quad and Riing Trio share: five fan
// headers of up to 20 LEDs, every hook sending the zones' colours through the
// protocol object's SetMode and SetChannelLEDs.

#include "RGBController.h"
#include "RGBControllerHelpers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

template <class Controller>
class ThermaltakeRiingAdapter : public RGBController
{
public:
    static constexpr uint32_t HEADER_COUNT    = 5;
    static constexpr uint32_t HEADER_LEDS_MAX = 20;

    ~ThermaltakeRiingAdapter() override
    {
        Shutdown();
        controller.reset();
    }

protected:
    // Takes ownership of the controller.
    explicit ThermaltakeRiingAdapter(Controller* controller_ptr) : controller(controller_ptr) {}

    // Identity common to the three; the caller adds the modes and then runs SetupZones.
    void SetCommonIdentity()
    {
        vendor   = "Thermaltake";
        type     = DEVICE_TYPE_COOLER;
        location = controller->GetLocation();
        serial   = controller->GetSerial();
    }

    void SetupZones()
    {
        std::vector<LinearZoneSpec> specs;
        for(uint32_t i = 0; i < HEADER_COUNT; i++)
        {
            specs.push_back({.name = "Thermaltake Fan Header " + std::to_string(i + 1), .leds_max = HEADER_LEDS_MAX});
        }
        SetupLinearZones(*this, specs);
        led_zone = LEDZoneIndices(zones);
    }

    void DeviceConfigureZone(uint32_t zone_idx) override
    {
        if(zone_idx < zones.size())
        {
            SetupZones();
        }
    }

    void DeviceUpdateLEDs() override
    {
        for(uint32_t i = 0; i < zones.size(); i++)
        {
            SendZone(i);
        }
    }

    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override
    {
        if(zone_idx < zones.size())
        {
            SendZone(zone_idx);
        }
    }

    void DeviceUpdateSingleLED(uint32_t led_idx) override
    {
        if(led_idx < led_zone.size())
        {
            DeviceUpdateZoneLEDs(led_zone[led_idx]);
        }
    }

    // Every channel gets the mode byte before its colours.
    void DeviceUpdateMode() override
    {
        const mode* m = ActiveModeOf(*this);
        if(!m)
        {
            return;
        }
        for(uint32_t i = 0; i < zones.size(); i++)
        {
            controller->SetMode(static_cast<uint8_t>(m->value & 0xFF), static_cast<uint8_t>(m->speed & 0xFF));
            SendZone(i);
        }
    }

    std::unique_ptr<Controller> controller;
    std::vector<uint32_t>       led_zone;    // zone index of each LED

private:
    void SendZone(uint32_t zone_idx)
    {
        const zone& z = zones[zone_idx];
        controller->SetChannelLEDs(static_cast<uint8_t>(zone_idx), z.colors, z.colors ? z.leds_count : 0);
    }
};
