#pragma once

#include "Controllers/Common/I2CCardAdapter.h"
#include "PalitGPUv1Controller.h"

class RGBController_PalitGPUv1 : public I2CCardAdapter<PalitGPUv1Controller>
{
public:
    // Takes ownership of the controller; reads the colour the card shows.
    explicit RGBController_PalitGPUv1(PalitGPUv1Controller* controller_ptr);
    ~RGBController_PalitGPUv1() override;

protected:
    void DeviceUpdateLEDs() override;
};
