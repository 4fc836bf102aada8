#pragma once

#include "EKController.h"
#include "RGBController.h"

#include <memory>

class RGBController_EKController : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_EKController(EKController* controller_ptr);
    ~RGBController_EKController() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::unique_ptr<EKController> controller;
};
