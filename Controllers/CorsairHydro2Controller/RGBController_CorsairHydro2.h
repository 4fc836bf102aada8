#pragma once

#include "CorsairHydro2Controller.h"
#include "RGBController.h"

#include <memory>

class RGBController_CorsairHydro2 : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_CorsairHydro2(CorsairHydro2Controller* controller_ptr);
    ~RGBController_CorsairHydro2() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;

private:
    std::unique_ptr<CorsairHydro2Controller> controller;
};
