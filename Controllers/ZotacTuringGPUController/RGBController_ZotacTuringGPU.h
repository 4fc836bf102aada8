#pragma once

#include "Controllers/Common/I2CCardAdapter.h"
#include "ZotacTuringGPUController.h"

class RGBController_ZotacTuringGPU : public I2CCardAdapter<ZotacTuringGPUController>
{
public:
    // Takes ownership of the controller.
    explicit RGBController_ZotacTuringGPU(ZotacTuringGPUController* controller_ptr);
    ~RGBController_ZotacTuringGPU() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();
};
