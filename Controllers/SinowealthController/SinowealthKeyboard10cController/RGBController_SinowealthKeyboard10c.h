#pragma once

#include "Controllers/Common/DirectModeKeepalive.h"
#include "RGBController.h"
#include "SinowealthKeyboard10cController.h"

#include <cstdint>
#include <functional>
#include <memory>

// "Off" and "Direct"; the keyboard drops back to its own effect without
// colours, so a keep-alive resends them while "Direct" is active.
class RGBController_SinowealthKeyboard10c : public RGBController
{
public:
    // `model` is the keyboard's model byte; `release` (may be empty) runs once
    // the protocol object is gone.
    RGBController_SinowealthKeyboard10c(SinowealthKeyboard10cController* controller_ptr, uint8_t model,
                                        std::function<void()> release);
    ~RGBController_SinowealthKeyboard10c() override;

    void SetupZones();

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }

private:
    std::unique_ptr<SinowealthKeyboard10cController> controller;
    uint8_t                                          model;
    std::function<void()>                            release;
    DirectModeKeepalive                              keepalive;    // last: it stops before the rest goes
};
