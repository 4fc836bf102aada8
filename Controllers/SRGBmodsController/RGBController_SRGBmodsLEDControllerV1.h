#pragma once

#include "RGBController.h"
#include "SRGBmodsLEDControllerV1.h"

#include <memory>

class RGBController_SRGBmodsLEDControllerV1 : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_SRGBmodsLEDControllerV1(SRGBmodsLEDControllerV1* controller_ptr);
    ~RGBController_SRGBmodsLEDControllerV1() override;

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<SRGBmodsLEDControllerV1> controller;
};
