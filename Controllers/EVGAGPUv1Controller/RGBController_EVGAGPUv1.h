#pragma once

#include "Controllers/Common/I2CCardAdapter.h"
#include "EVGAGPUv1Controller.h"

class RGBController_EVGAGPUv1 : public I2CCardAdapter<EVGAGPUv1Controller>
{
public:
    // Takes ownership of the controller; reads mode and colour from the card.
    explicit RGBController_EVGAGPUv1(EVGAGPUv1Controller* controller_ptr);
    ~RGBController_EVGAGPUv1() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;
};
