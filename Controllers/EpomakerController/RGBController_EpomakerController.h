#pragma once

#include "EpomakerController.h"
#include "RGBController.h"

#include <memory>

// One colour for the whole keyboard and nineteen effects.
class RGBController_EpomakerController : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_EpomakerController(EpomakerController* controller_ptr);
    ~RGBController_EpomakerController() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<EpomakerController> controller;
};
