#pragma once

#include "HYTEKeyboardController.h"
#include "RGBController.h"

#include <memory>

class RGBController_HYTEKeyboard : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_HYTEKeyboard(HYTEKeyboardController* controller_ptr);
    ~RGBController_HYTEKeyboard() override;

    void SetupZones();

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<HYTEKeyboardController> controller;
};
