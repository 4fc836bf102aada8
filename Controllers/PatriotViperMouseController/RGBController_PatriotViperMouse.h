#pragma once

#include "Controllers/Common/WholeFrameRGBController.h"
#include "PatriotViperMouseController.h"

#include <memory>

class RGBController_PatriotViperMouse : public LEDFrameRGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_PatriotViperMouse(PatriotViperMouseController* controller_ptr);
    ~RGBController_PatriotViperMouse() override;

    void SetupZones();

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<PatriotViperMouseController> controller;
};
