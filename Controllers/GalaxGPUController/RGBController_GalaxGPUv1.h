#pragma once

#include "GalaxGPUv1Controller.h"
#include "RGBController.h"

#include <memory>

class RGBController_GalaxGPUv1 : public RGBController
{
public:
    // Takes ownership of the controller; reads the card's colour and effect.
    explicit RGBController_GalaxGPUv1(GalaxGPUv1Controller* controller_ptr);
    ~RGBController_GalaxGPUv1() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<GalaxGPUv1Controller> controller;
};
