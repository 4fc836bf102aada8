#pragma once

#include "AsusAuraMouseGen1Controller.h"
#include "RGBController.h"

#include <memory>

// The Spatha's side, scroll wheel and logo, each a block of 38 settings.
class RGBController_AsusROGSpatha : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_AsusROGSpatha(AsusAuraMouseGen1Controller* controller_ptr);
    ~RGBController_AsusROGSpatha() override;

    void SetupZones();

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    bool IsDirect() const;

    std::unique_ptr<AsusAuraMouseGen1Controller> controller;
};
