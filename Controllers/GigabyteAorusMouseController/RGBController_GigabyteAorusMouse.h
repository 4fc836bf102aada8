#pragma once

#include "GigabyteAorusMouseController.h"
#include "RGBController.h"

#include <memory>

class RGBController_GigabyteAorusMouse : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_GigabyteAorusMouse(GigabyteAorusMouseController* controller_ptr);
    ~RGBController_GigabyteAorusMouse() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<GigabyteAorusMouseController> controller;
};
