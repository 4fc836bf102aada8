#pragma once

#include "RGBController.h"
#include "RGBFusionController.h"

#include <memory>

class RGBController_RGBFusion : public RGBController
{
public:
    // Takes ownership of the controller; reads channel 0's mode register once
    // to start in the mode the board runs.
    explicit RGBController_RGBFusion(RGBFusionController* controller_ptr);
    ~RGBController_RGBFusion() override;

    void SetupZones();

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<RGBFusionController> controller;
};
