#pragma once

#include "Controllers/Common/WholeFrameRGBController.h"
#include "TrustGXT114Controller.h"

#include <memory>

class RGBController_TrustGXT114 : public LEDFrameRGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_TrustGXT114(TrustGXT114Controller* controller_ptr);
    ~RGBController_TrustGXT114() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<TrustGXT114Controller> controller;
};
