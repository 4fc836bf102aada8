#pragma once

#include "RGBController.h"
#include "ZotacTuringGPUController.h"

#include <memory>

class RGBController_ZotacTuringGPU : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_ZotacTuringGPU(ZotacTuringGPUController* controller_ptr);
    ~RGBController_ZotacTuringGPU() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::unique_ptr<ZotacTuringGPUController> controller;
};
