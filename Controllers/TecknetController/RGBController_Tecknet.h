#pragma once

#include "RGBController.h"
#include "TecknetController.h"

#include <memory>

class RGBController_Tecknet : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_Tecknet(TecknetController* controller_ptr);
    ~RGBController_Tecknet() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<TecknetController> controller;
};
