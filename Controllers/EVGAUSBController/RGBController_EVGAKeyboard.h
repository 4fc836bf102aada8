#pragma once

#include "EVGAKeyboardController.h"
#include "RGBController.h"

#include <memory>

class RGBController_EVGAKeyboard : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_EVGAKeyboard(EVGAKeyboardController* controller_ptr);
    ~RGBController_EVGAKeyboard() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    std::unique_ptr<EVGAKeyboardController> controller;
    // The value of the mode last sent; Direct's 255 at first, as the first
    // mode is Direct, so leaving it releases per-key control.
    uint8_t                                 last_mode_value = 0xFF;
};
