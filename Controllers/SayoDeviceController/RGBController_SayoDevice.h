#pragma once

#include "RGBController.h"
#include "SayoDeviceController.h"

#include <memory>

class RGBController_SayoDevice : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_SayoDevice(SayoDeviceController* controller_ptr);
    ~RGBController_SayoDevice() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    std::unique_ptr<SayoDeviceController> controller;
};
