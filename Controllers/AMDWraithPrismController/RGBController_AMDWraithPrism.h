#pragma once

#include "AMDWraithPrismController.h"
#include "RGBController.h"

#include <memory>

class RGBController_AMDWraithPrism : public RGBController
{
public:
    // Takes ownership of the controller; reads the firmware text.
    explicit RGBController_AMDWraithPrism(AMDWraithPrismController* controller_ptr);
    ~RGBController_AMDWraithPrism() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::unique_ptr<AMDWraithPrismController> controller;
};
