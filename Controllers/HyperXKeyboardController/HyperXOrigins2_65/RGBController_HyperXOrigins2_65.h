#pragma once

#include "Controllers/Common/DirectModeKeepalive.h"
#include "HyperXOrigins2_65Controller.h"
#include "RGBController.h"

#include <memory>

// The keep-alive runs a full update (listeners hear it too) while "Direct" is
// active and the last upload is more than 50 ms old, checking every 10 ms.
class RGBController_HyperXOrigins2_65 : public RGBController
{
public:
    explicit RGBController_HyperXOrigins2_65(HyperXOrigins2_65Controller* controller_ptr);
    ~RGBController_HyperXOrigins2_65() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }

private:
    std::unique_ptr<HyperXOrigins2_65Controller> controller;
    DirectModeKeepalive                          keepalive;
};
