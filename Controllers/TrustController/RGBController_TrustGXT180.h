#pragma once

#include "Controllers/Common/WholeFrameRGBController.h"
#include "TrustGXT180Controller.h"

#include <memory>

class RGBController_TrustGXT180 : public LEDFrameRGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_TrustGXT180(TrustGXT180Controller* controller_ptr);
    ~RGBController_TrustGXT180() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<TrustGXT180Controller> controller;
};
