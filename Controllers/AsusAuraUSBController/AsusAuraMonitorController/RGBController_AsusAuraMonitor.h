#pragma once

#include "AsusAuraMonitorController.h"
#include "RGBController.h"

#include <memory>

class RGBController_AuraMonitor : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_AuraMonitor(AuraMonitorController* controller_ptr);
    ~RGBController_AuraMonitor() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;

private:
    void SendLED(uint32_t led_idx);

    std::unique_ptr<AuraMonitorController> controller;
};
