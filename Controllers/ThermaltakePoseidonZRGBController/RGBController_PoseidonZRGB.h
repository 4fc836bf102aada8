#pragma once

#include "Controllers/Common/WholeFrameRGBController.h"
#include "ThermaltakePoseidonZRGBController.h"

#include <memory>

class RGBController_PoseidonZRGB : public LEDFrameRGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_PoseidonZRGB(ThermaltakePoseidonZRGBController* controller_ptr);
    ~RGBController_PoseidonZRGB() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<ThermaltakePoseidonZRGBController> controller;
};
