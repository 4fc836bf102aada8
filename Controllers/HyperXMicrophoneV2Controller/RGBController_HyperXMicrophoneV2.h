#pragma once

#include "Controllers/Common/DirectModeKeepalive.h"
#include "HyperXMicrophoneV2Controller.h"
#include "RGBController.h"

#include <memory>

// The keep-alive asks for an upload when the last is more than 1 s old,
// checking every 250 ms, and asks for nothing while updates are paused.
class RGBController_HyperXMicrophoneV2 : public RGBController
{
public:
    explicit RGBController_HyperXMicrophoneV2(HyperXMicrophoneV2Controller* controller_ptr);
    ~RGBController_HyperXMicrophoneV2() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateMode() override { DeviceUpdateLEDs(); }
    void DeviceSaveMode() override;

private:
    std::unique_ptr<HyperXMicrophoneV2Controller> controller;
    DirectModeKeepalive                           keepalive;
};
