#pragma once

#include "N5312AController.h"
#include "RGBController.h"

#include <memory>

class RGBController_N5312A : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_N5312A(N5312AController* controller_ptr);
    ~RGBController_N5312A() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<N5312AController> controller;
};
