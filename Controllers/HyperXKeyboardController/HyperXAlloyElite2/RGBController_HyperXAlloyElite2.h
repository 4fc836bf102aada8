#pragma once

#include "Controllers/Common/DirectModeKeepalive.h"
#include "HyperXAlloyElite2Controller.h"
#include "RGBController.h"

#include <memory>

// 110 keys and an 18-LED strip in one matrix zone, "Direct" only. The keyboard
// falls back to its own effect without colours: the keep-alive asks for an
// upload once the last is more than 1 s old, checking every 50 ms.
class RGBController_HyperXAlloyElite2 : public RGBController
{
public:
    // Takes ownership of the controller; starts the keep-alive thread.
    explicit RGBController_HyperXAlloyElite2(HyperXAlloyElite2Controller* controller_ptr);
    ~RGBController_HyperXAlloyElite2() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }

private:
    std::unique_ptr<HyperXAlloyElite2Controller> controller;
    DirectModeKeepalive                          keepalive;
};
