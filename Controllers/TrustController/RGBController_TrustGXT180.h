#pragma once

#include "RGBController.h"
#include "TrustGXT180Controller.h"

#include <memory>

class RGBController_TrustGXT180 : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_TrustGXT180(TrustGXT180Controller* controller_ptr);
    ~RGBController_TrustGXT180() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<TrustGXT180Controller> controller;
};
