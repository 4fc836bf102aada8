#pragma once

#include "Controllers/Common/WholeFrameRGBController.h"
#include "ValkyrieKeyboardController.h"

#include <memory>

class RGBController_ValkyrieKeyboard : public LEDFrameRGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_ValkyrieKeyboard(ValkyrieKeyboardController* controller_ptr);
    ~RGBController_ValkyrieKeyboard() override;

protected:
    void DeviceUpdateLEDs() override;

private:
    void SetupZones();

    std::unique_ptr<ValkyrieKeyboardController> controller;
};
