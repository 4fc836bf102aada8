#pragma once

#include "ColorfulTuringGPUController.h"
#include "Controllers/Common/I2CCardAdapter.h"

class RGBController_ColorfulTuringGPU : public I2CCardAdapter<ColorfulTuringGPUController>
{
public:
    // Takes ownership of the controller; reads the card's mode and colour.
    explicit RGBController_ColorfulTuringGPU(ColorfulTuringGPUController* controller_ptr);
    ~RGBController_ColorfulTuringGPU() override;

    // Mode values: the card's own 24-bit mode codes.
    enum : int32_t
    {
        MODE_OFF            = 0x00000A,
        MODE_DIRECT         = 0x023202,
        MODE_STATE_DISPLAY  = 0x013204,
        MODE_SPECTRUM_CYCLE = 0x043202,
        MODE_BREATHING      = 0x013202,
    };

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;
};
