#pragma once

#include "Controllers/Common/DirectModeKeepalive.h"
#include "HyperXMicrophoneController.h"
#include "RGBController.h"

#include <memory>

// The microphone falls back to its own effect without colours: the keep-alive
// asks for an upload whenever the last one is more than 50 ms old, checking
// every 15 ms.
class RGBController_HyperXMicrophone : public RGBController
{
public:
    explicit RGBController_HyperXMicrophone(HyperXMicrophoneController* controller_ptr);
    ~RGBController_HyperXMicrophone() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateMode() override { DeviceUpdateLEDs(); }
    void DeviceSaveMode() override;

private:
    std::unique_ptr<HyperXMicrophoneController> controller;
    DirectModeKeepalive                         keepalive;
};
