#pragma once

#include "NvidiaESAController.h"
#include "RGBController.h"

#include <memory>

class RGBController_NvidiaESA : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_NvidiaESA(NvidiaESAController* controller_ptr);
    ~RGBController_NvidiaESA() override;

    void SetupZones();

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<NvidiaESAController> controller;
};
