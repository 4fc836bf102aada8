#pragma once

#include "DarkProjectKeyboardController.h"
#include "RGBController.h"

#include <memory>

class RGBController_DarkProjectKeyboard : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_DarkProjectKeyboard(DarkProjectKeyboardController* controller_ptr);
    ~RGBController_DarkProjectKeyboard() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;

private:
    std::unique_ptr<DarkProjectKeyboardController> controller;
};
