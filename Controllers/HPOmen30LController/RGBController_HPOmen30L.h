#pragma once

#include "HPOmen30LController.h"
#include "RGBController.h"

#include <memory>

class RGBController_HPOmen30L : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_HPOmen30L(HPOmen30LController* controller_ptr);
    ~RGBController_HPOmen30L() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<HPOmen30LController> controller;
};
