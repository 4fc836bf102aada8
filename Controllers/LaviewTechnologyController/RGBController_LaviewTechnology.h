#pragma once

#include "LaviewTechnologyController.h"
#include "RGBController.h"

#include <memory>

class RGBController_LaviewTechnology : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_LaviewTechnology(LaviewTechnologyController* controller_ptr);
    ~RGBController_LaviewTechnology() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<LaviewTechnologyController> controller;
};
