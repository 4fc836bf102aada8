#pragma once

#include "Controllers/Common/DirectModeKeepalive.h"
#include "HyperXEve1800Controller.h"
#include "RGBController.h"

#include <memory>

// The keep-alive runs a full update while "Direct" is active and the last
// upload is more than 50 ms old, checking every 10 ms.
class RGBController_HyperXEve1800 : public RGBController
{
public:
    explicit RGBController_HyperXEve1800(HyperXEve1800Controller* controller_ptr);
    ~RGBController_HyperXEve1800() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<HyperXEve1800Controller> controller;
    DirectModeKeepalive                      keepalive;
};
