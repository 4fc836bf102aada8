#pragma once

#include "AsusAuraMousematController.h"
#include "Controllers/Common/WholeFrameRGBController.h"

#include <memory>

// Zone and single-LED updates send every LED: the mat takes whole frames.
class RGBController_AuraMousemat : public WholeFrameRGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_AuraMousemat(AuraMousematController* controller_ptr);
    ~RGBController_AuraMousemat() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    std::unique_ptr<AuraMousematController> controller;
};
