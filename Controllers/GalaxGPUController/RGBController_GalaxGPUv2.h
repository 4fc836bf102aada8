#pragma once

#include "GalaxGPUv2Controller.h"
#include "Controllers/Common/I2CCardAdapter.h"

class RGBController_GalaxGPUv2 : public I2CCardAdapter<GalaxGPUv2Controller>
{
public:
    // Takes ownership of the controller; reads the card's colour and state.
    explicit RGBController_GalaxGPUv2(GalaxGPUv2Controller* controller_ptr);
    ~RGBController_GalaxGPUv2() override;

    // Mode values are the mode indices.
    enum : int32_t
    {
        MODE_DIRECT        = 0,
        MODE_BREATHING     = 1,
        MODE_RAINBOW       = 2,
        MODE_EXTERNAL_SYNC = 3,
        MODE_OFF           = 4,
    };

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;
};
