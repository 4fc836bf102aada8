#pragma once

#include "AsusAuraGPUController.h"
#include "Controllers/Common/I2CCardAdapter.h"

class RGBController_AuraGPU : public I2CCardAdapter<AuraGPUController>
{
public:
    // Takes ownership of the controller; reads the colour and mode back.
    explicit RGBController_AuraGPU(AuraGPUController* controller_ptr);
    ~RGBController_AuraGPU() override;

    // Mode values that the card never receives as such.
    static constexpr int MODE_VALUE_OFF    = 0;
    static constexpr int MODE_VALUE_DIRECT = 5;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;
};
