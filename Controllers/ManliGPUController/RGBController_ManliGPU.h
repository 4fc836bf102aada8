#pragma once

#include "ManliGPUController.h"
#include "RGBController.h"

#include <memory>

class RGBController_ManliGPU : public RGBController
{
public:
    // Takes ownership of the controller. Nothing is read from the card.
    explicit RGBController_ManliGPU(ManliGPUController* controller_ptr);
    ~RGBController_ManliGPU() override;

    // The zone count of the card's model; 0 for a model not in ManliGPUModels.
    int32_t GetModelZoneCount() const;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    int32_t                             zone_count = 0;
    std::unique_ptr<ManliGPUController> controller;
};
