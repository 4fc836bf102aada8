#pragma once

#include "Controllers/Common/I2CCardAdapter.h"
#include "PNYLovelaceGPUController.h"

class RGBController_PNYLovelaceGPU : public I2CCardAdapter<PNYLovelaceGPUController>
{
public:
    // Takes ownership of the controller.
    explicit RGBController_PNYLovelaceGPU(PNYLovelaceGPUController* controller_ptr);
    ~RGBController_PNYLovelaceGPU() override;

protected:
    // Every LED update rewrites the active mode.
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
};
