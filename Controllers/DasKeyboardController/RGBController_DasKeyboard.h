#pragma once

#include "DasKeyboardController.h"
#include "RGBController.h"

#include <memory>
#include <vector>

class RGBController_DasKeyboard : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_DasKeyboard(DasKeyboardController* controller_ptr);
    ~RGBController_DasKeyboard() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;

private:
    std::unique_ptr<DasKeyboardController> controller;
    // The last colour sent to each key; no real colour matches the start value.
    std::vector<rgb_color>                 sent_colors;
    bool                                   apply_after_led = true;
};
