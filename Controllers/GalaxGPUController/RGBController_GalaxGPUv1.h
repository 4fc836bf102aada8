#pragma once

#include "GalaxGPUv1Controller.h"
#include "Controllers/Common/I2CCardAdapter.h"

class RGBController_GalaxGPUv1 : public I2CCardAdapter<GalaxGPUv1Controller>
{
public:
    // Takes ownership of the controller; reads the card's colour and effect.
    explicit RGBController_GalaxGPUv1(GalaxGPUv1Controller* controller_ptr);
    ~RGBController_GalaxGPUv1() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
};
