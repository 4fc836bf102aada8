#pragma once

#include "Controllers/Common/I2CCardAdapter.h"
#include "PalitGPUv2Controller.h"

class RGBController_PalitGPUv2 : public I2CCardAdapter<PalitGPUv2Controller>
{
public:
    // Takes ownership of the controller; reads the colour the card shows.
    explicit RGBController_PalitGPUv2(PalitGPUv2Controller* controller_ptr);
    ~RGBController_PalitGPUv2() override;

    enum : int32_t
    {
        MODE_OFF            = 0,
        MODE_DIRECT         = 1,
        MODE_BREATHING      = 2,
        MODE_SPECTRUM_CYCLE = 3,
        MODE_STROBE         = 4,
    };

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
};
