#pragma once

#include "RGBController.h"
#include "RazerController.h"

#include <memory>

class RGBController_Razer : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_Razer(RazerController* controller_ptr);
    ~RGBController_Razer() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::unique_ptr<RazerController> controller;
};
