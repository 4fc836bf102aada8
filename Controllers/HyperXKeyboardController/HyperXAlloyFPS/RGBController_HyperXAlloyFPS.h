#pragma once

#include "Controllers/Common/DirectModeKeepalive.h"
#include "HyperXAlloyFPSController.h"
#include "RGBController.h"

#include <memory>

// "Direct" only; the keep-alive asks for an upload once the last is more than
// 50 ms old, checking every 10 ms.
class RGBController_HyperXAlloyFPS : public RGBController
{
public:
    // Takes ownership of the controller; starts the keep-alive thread.
    explicit RGBController_HyperXAlloyFPS(HyperXAlloyFPSController* controller_ptr);
    ~RGBController_HyperXAlloyFPS() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }

private:
    std::unique_ptr<HyperXAlloyFPSController> controller;
    DirectModeKeepalive                       keepalive;
};
