#pragma once

#include "AsusAuraHeadsetStandController.h"
#include "Controllers/Common/WholeFrameRGBController.h"

#include <memory>

// Zone and single-LED updates send every LED: the stand takes whole frames.
class RGBController_AuraHeadsetStand : public WholeFrameRGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_AuraHeadsetStand(AuraHeadsetStandController* controller_ptr);
    ~RGBController_AuraHeadsetStand() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    std::unique_ptr<AuraHeadsetStandController> controller;
};
