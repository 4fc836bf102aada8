#pragma once

#include "DreamCheekyController.h"
#include "RGBController.h"

#include <memory>

class RGBController_DreamCheeky : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_DreamCheeky(DreamCheekyController* controller_ptr);
    ~RGBController_DreamCheeky() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<DreamCheekyController> controller;
};
