#pragma once

#include "Controllers/Common/WholeFrameRGBController.h"
#include "OKSKeyboardController.h"

#include <memory>

class RGBController_OKSKeyboard : public LEDFrameRGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_OKSKeyboard(OKSKeyboardController* controller_ptr);
    ~RGBController_OKSKeyboard() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<OKSKeyboardController> controller;
};
