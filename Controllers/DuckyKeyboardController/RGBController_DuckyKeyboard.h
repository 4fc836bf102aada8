/*
 * Declares the RGB device for Ducky keyboards, which owns its DuckyKeyboardController and
 * overrides the frame, zone and single-LED updates to send through it.
 */
#pragma once

#include "DuckyKeyboardController.h"
#include "RGBController.h"

#include <memory>

class RGBController_DuckyKeyboard : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_DuckyKeyboard(DuckyKeyboardController* controller_ptr);
    ~RGBController_DuckyKeyboard() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;

private:
    std::unique_ptr<DuckyKeyboardController> controller;
};
