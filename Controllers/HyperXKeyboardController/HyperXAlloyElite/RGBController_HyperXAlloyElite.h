#pragma once

#include "Controllers/Common/DirectModeKeepalive.h"
#include "HyperXAlloyEliteController.h"
#include "RGBController.h"

#include <memory>

// "Direct" plus the hardware modes "Static", "Wave" and "Breathing". In
// "Direct" the keyboard falls back to its own effect without colours: the
// keep-alive asks for an upload once the last is more than 50 ms old,
// checking every 10 ms.
class RGBController_HyperXAlloyElite : public RGBController
{
public:
    // Takes ownership of the controller; starts the keep-alive thread.
    explicit RGBController_HyperXAlloyElite(HyperXAlloyEliteController* controller_ptr);
    ~RGBController_HyperXAlloyElite() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<HyperXAlloyEliteController> controller;
    DirectModeKeepalive                         keepalive;
};
