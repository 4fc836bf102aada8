#pragma once

#include "Controllers/Common/I2CCardAdapter.h"
#include "EVGAGPUv2Controller.h"

class RGBController_EVGAGPUv2 : public I2CCardAdapter<EVGAGPUv2Controller>
{
public:
    // Takes ownership of the controller; reads mode, colours, speed and
    // brightness back from the card.
    explicit RGBController_EVGAGPUv2(EVGAGPUv2Controller* controller_ptr);
    ~RGBController_EVGAGPUv2() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    void SetupZones();
};
