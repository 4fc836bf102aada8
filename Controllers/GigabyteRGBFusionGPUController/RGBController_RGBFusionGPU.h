#pragma once

#include "Controllers/Common/I2CCardAdapter.h"
#include "GigabyteRGBFusionGPUController.h"

class RGBController_RGBFusionGPU : public I2CCardAdapter<RGBFusionGPUController>
{
public:
    // Takes ownership of the controller. Nothing is sent or read.
    explicit RGBController_RGBFusionGPU(RGBFusionGPUController* controller_ptr);
    ~RGBController_RGBFusionGPU() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;
};
