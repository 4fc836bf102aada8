#pragma once

#include "LIFXController.h"
#include "RGBController.h"

#include <memory>

class RGBController_LIFX : public RGBController
{
public:
    explicit RGBController_LIFX(std::unique_ptr<LIFXController> controller);
    ~RGBController_LIFX() override;

protected:
    void SetupZones();
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }

private:
    std::unique_ptr<LIFXController> controller;
};
