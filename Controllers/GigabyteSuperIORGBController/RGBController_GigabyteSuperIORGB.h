#pragma once

#include "GigabyteSuperIORGBController.h"
#include "RGBController.h"

#include <memory>

class RGBController_GigabyteSuperIORGB : public RGBController
{
public:
    // Takes ownership of the controller. No traffic.
    explicit RGBController_GigabyteSuperIORGB(GigabyteSuperIORGBController* controller_ptr);
    ~RGBController_GigabyteSuperIORGB() override;

    void SetupZones();

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<GigabyteSuperIORGBController> controller;
};
