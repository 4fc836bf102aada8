#pragma once

#include "MSIVigorGK30Controller.h"
#include "RGBController.h"

#include <memory>

class RGBController_MSIVigorGK30 : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_MSIVigorGK30(MSIVigorGK30Controller* controller_ptr);
    ~RGBController_MSIVigorGK30() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<MSIVigorGK30Controller> controller;
};
