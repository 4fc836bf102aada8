#pragma once

#include "MSIRGBController.h"
#include "RGBController.h"

#include <memory>

class RGBController_MSIRGB : public RGBController
{
public:
    // Takes ownership of the controller. No traffic.
    explicit RGBController_MSIRGB(MSIRGBController* controller_ptr);
    ~RGBController_MSIRGB() override;

    void SetupZones();

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<MSIRGBController> controller;
};
