#pragma once

#include "RGBController.h"
#include "RazerHanboController.h"

#include <memory>

// The Hanbo Chroma cooler: pump ring and three fans.
class RGBController_RazerHanbo : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_RazerHanbo(RazerHanboController* controller_ptr);
    ~RGBController_RazerHanbo() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<RazerHanboController> controller;
    int32_t                               last_mode_value = 0;
};
