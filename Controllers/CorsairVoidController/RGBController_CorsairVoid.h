#pragma once

#include "CorsairVoidController.h"
#include "RGBController.h"

#include <memory>

// A Void Pro headset: one LED on each earcup, "Direct" only.
class RGBController_CorsairVoid : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_CorsairVoid(CorsairVoidController* controller_ptr);
    ~RGBController_CorsairVoid() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;

private:
    std::unique_ptr<CorsairVoidController> controller;
};
