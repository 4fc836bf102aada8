#pragma once

#include "RGBController.h"
#include "SonyDualSenseController.h"

#include <memory>

// Modes choose the microphone LED; the next LED update sends the choice
// together with the colours and brightness.
class RGBController_SonyDualSense : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_SonyDualSense(SonyDualSenseController* controller_ptr);
    ~RGBController_SonyDualSense() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;

private:
    std::unique_ptr<SonyDualSenseController> controller;
};
