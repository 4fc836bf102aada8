#pragma once

#include "Controllers/AsusAuraUSBController/AsusAuraUSBController/AsusAuraMainboardController.h"
#include "Controllers/AsusAuraUSBController/AsusAuraUSBController/AsusAuraUSBController.h"
#include "RGBController.h"

#include <cstdint>
#include <memory>

// An Aura USB controller (addressable, terminal or mainboard): one zone per
// channel, 19 modes, per-LED colours as direct packets.
class RGBController_AuraUSB : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_AuraUSB(AuraUSBController* controller_ptr);
    ~RGBController_AuraUSB() override;

    // Rebuilds zones and LEDs from the channel list, keeping what the user
    // configured on addressable headers.
    void SetupZones();

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

    // The active mode's value and its colour bytes (0, 0, 0 unless the mode
    // takes a colour of its own); false when no mode is active.
    struct ModeColor
    {
        uint8_t value, red, green, blue;
    };
    bool ActiveModeColor(ModeColor& out) const;
    void SendZoneColors(uint32_t zone_idx);

    std::unique_ptr<AuraUSBController> controller;
    bool                               mode_applied = false;
};

// The board's own controller: every mode but Direct can be saved in it.
class RGBController_AuraMainboard : public RGBController_AuraUSB
{
public:
    // Takes ownership of the controller.
    explicit RGBController_AuraMainboard(AuraMainboardController* controller_ptr);

protected:
    void DeviceSaveMode() override;

private:
    AuraMainboardController* mainboard;    // the same object as `controller`
};
