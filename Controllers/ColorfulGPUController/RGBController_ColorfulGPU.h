/*
 * Adapter for the handshake-checked Colorful cards; the two hooks below are its only ways to write
 * to the card.
 */
#pragma once

#include "ColorfulGPUController.h"
#include "Controllers/Common/I2CCardAdapter.h"

class RGBController_ColorfulGPU : public I2CCardAdapter<ColorfulGPUController>
{
public:
    // Takes ownership of the controller.
    explicit RGBController_ColorfulGPU(ColorfulGPUController* controller_ptr);
    ~RGBController_ColorfulGPU() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
};
