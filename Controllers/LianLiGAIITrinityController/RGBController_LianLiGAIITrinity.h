#pragma once

#include "LianLiGAIITrinityController.h"
#include "RGBController.h"

#include <memory>

class RGBController_LianLiGAIITrinity : public RGBController
{
public:
    // Takes ownership of the controller; reads its serial and version.
    explicit RGBController_LianLiGAIITrinity(LianLiGAIITrinityController* controller_ptr);
    ~RGBController_LianLiGAIITrinity() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<LianLiGAIITrinityController> controller;
};
