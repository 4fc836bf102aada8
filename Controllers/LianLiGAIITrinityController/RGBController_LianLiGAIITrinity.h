#pragma once

#include "LianLiGAIITrinityController.h"
#include "Controllers/Common/WholeFrameRGBController.h"

#include <memory>

class RGBController_LianLiGAIITrinity : public WholeFrameRGBController
{
public:
    // Takes ownership of the controller; reads its serial and version.
    explicit RGBController_LianLiGAIITrinity(LianLiGAIITrinityController* controller_ptr);
    ~RGBController_LianLiGAIITrinity() override;

protected:
    void DeviceUpdateLEDs() override;

private:
    std::unique_ptr<LianLiGAIITrinityController> controller;
};
