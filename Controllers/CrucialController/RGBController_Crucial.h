#pragma once

#include "CrucialController.h"
#include "RGBController.h"

#include <memory>

class RGBController_Crucial : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_Crucial(CrucialController* controller_ptr);
    ~RGBController_Crucial() override;

    void SetupZones();

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<CrucialController> controller;
};
