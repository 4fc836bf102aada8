#pragma once

#include "Controllers/Common/DirectModeKeepalive.h"
#include "HyperXMousematController.h"
#include "RGBController.h"

#include <memory>

// The mats fall back to their own effect without colours: the keep-alive asks
// for a frame while "Direct" is active and the last is more than 50 ms old.
class RGBController_HyperXMousemat : public RGBController
{
public:
    RGBController_HyperXMousemat(HyperXMousematController* controller_ptr, uint32_t underglow_leds,
                                 uint32_t strip_leds);
    ~RGBController_HyperXMousemat() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateMode() override { DeviceUpdateLEDs(); }

private:
    std::unique_ptr<HyperXMousematController> controller;
    DirectModeKeepalive                       keepalive;
};
