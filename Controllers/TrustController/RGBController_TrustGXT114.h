#pragma once

#include "RGBController.h"
#include "TrustGXT114Controller.h"

#include <memory>

class RGBController_TrustGXT114 : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_TrustGXT114(TrustGXT114Controller* controller_ptr);
    ~RGBController_TrustGXT114() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<TrustGXT114Controller> controller;
};
