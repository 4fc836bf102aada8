#pragma once

#include "HYTEMousematController.h"
#include "RGBController.h"

#include <memory>

class RGBController_HYTEMousemat : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_HYTEMousemat(HYTEMousematController* controller_ptr);
    ~RGBController_HYTEMousemat() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<HYTEMousematController> controller;
};
