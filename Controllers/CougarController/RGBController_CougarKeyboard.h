/*
 * Declares the RGB controller for the keyboard, which owns the protocol object and reaches the
 * device only through it.
 */
#pragma once

#include "CougarKeyboardController.h"
#include "RGBController.h"

#include <memory>

class RGBController_CougarKeyboard : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_CougarKeyboard(CougarKeyboardController* controller_ptr);
    ~RGBController_CougarKeyboard() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    // The index is ignored and all keys are sent again.
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    std::unique_ptr<CougarKeyboardController> controller;
};
