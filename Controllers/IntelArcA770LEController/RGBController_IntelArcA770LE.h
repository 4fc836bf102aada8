#pragma once

#include "IntelArcA770LEController.h"
#include "RGBController.h"

#include <memory>

class RGBController_IntelArcA770LE : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_IntelArcA770LE(IntelArcA770LEController* controller_ptr);
    ~RGBController_IntelArcA770LE() override;

    void SetupZones();

protected:
    void DeviceUpdateLEDs() override;

private:
    std::unique_ptr<IntelArcA770LEController> controller;
};
