#pragma once

#include "HyperXPulsefireDartController.h"
#include "RGBController.h"

#include <memory>

class RGBController_HyperXPulsefireDart : public RGBController
{
public:
    explicit RGBController_HyperXPulsefireDart(HyperXPulsefireDartController* controller_ptr);
    ~RGBController_HyperXPulsefireDart() override;

protected:
    void DeviceUpdateLEDs() override { DeviceUpdateMode(); }
    void DeviceUpdateZoneLEDs(uint32_t zone) override { DeviceUpdateSingleLED(zone); }
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override { controller->Save(); }

private:
    std::unique_ptr<HyperXPulsefireDartController> controller;
};
