/*
 * Adapts one EVisionKeyboardController to the RGBController interface: the protected hooks turn
 * changed colours and modes into calls on the controller, which lives exactly as long as this
 * object needs it.
 */
#pragma once

#include "EVisionKeyboardController.h"
#include "RGBController.h"

#include <memory>

class RGBController_EVisionKeyboard : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_EVisionKeyboard(EVisionKeyboardController* controller_ptr);
    ~RGBController_EVisionKeyboard() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<EVisionKeyboardController> controller;
};
