#pragma once

#include "RGBController.h"
#include "FanBusController.h"

#include <memory>

// The four LEDs of one FanBus controller, Direct mode only.
class RGBController_FanBus : public RGBController
{
public:
    explicit RGBController_FanBus(FanBusController* controller_ptr);    // takes ownership
    ~RGBController_FanBus() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }

private:
    std::unique_ptr<FanBusController> controller;
};
