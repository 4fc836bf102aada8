#pragma once

#include "MSIMysticLight64Controller.h"
#include "RGBController.h"

#include <memory>

class RGBController_MSIMysticLight64 : public RGBController
{
public:
    explicit RGBController_MSIMysticLight64(std::unique_ptr<MSIMysticLight64Controller> controller);
    ~RGBController_MSIMysticLight64() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<MSIMysticLight64Controller> controller;
};
