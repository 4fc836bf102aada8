#pragma once

#include "RGBController.h"
#include "RoyuanKeyboardController.h"

#include <memory>

// A single-colour keyboard with hardware effects; starts in the state the
// keyboard reports.
class RGBController_AkkoKeyboard : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_AkkoKeyboard(RoyuanKeyboardController* controller_ptr);
    ~RGBController_AkkoKeyboard() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void AdoptKeyboardState();

    std::unique_ptr<RoyuanKeyboardController> controller;
};
