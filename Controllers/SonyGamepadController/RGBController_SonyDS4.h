#pragma once

#include "RGBController.h"
#include "SonyDS4Controller.h"

#include <memory>

class RGBController_SonyDS4 : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_SonyDS4(SonyDS4Controller* controller_ptr);
    ~RGBController_SonyDS4() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;

private:
    std::unique_ptr<SonyDS4Controller> controller;
};
