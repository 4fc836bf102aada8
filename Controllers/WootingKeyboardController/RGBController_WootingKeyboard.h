#pragma once

#include "Controllers/Common/WholeFrameRGBController.h"
#include "WootingKeyboardController.h"

#include <memory>

// One "Direct" mode and one matrix zone of the model's keys; every update
// sends the whole frame.
class RGBController_WootingKeyboard : public LEDFrameRGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_WootingKeyboard(WootingKeyboardController* controller_ptr);
    ~RGBController_WootingKeyboard() override;

protected:
    void DeviceUpdateLEDs() override;

private:
    void SetupZones();

    std::unique_ptr<WootingKeyboardController> controller;
};
