#pragma once

#include "Controllers/Common/WholeFrameRGBController.h"
#include "SkyloongGK104ProController.h"

#include <memory>

class RGBController_SkyloongGK104Pro : public LEDFrameRGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_SkyloongGK104Pro(SkyloongGK104ProController* controller_ptr);
    ~RGBController_SkyloongGK104Pro() override;

protected:
    void DeviceUpdateLEDs() override;

private:
    void SetupZones();

    std::unique_ptr<SkyloongGK104ProController> controller;
};
