#pragma once

#include "Controllers/Common/I2CCardAdapter.h"
#include "SapphireNitroGlowV3Controller.h"

class RGBController_SapphireNitroGlowV3 : public I2CCardAdapter<SapphireNitroGlowV3Controller>
{
public:
    // Takes ownership of the controller; reads the card's speeds, colour and effect.
    explicit RGBController_SapphireNitroGlowV3(SapphireNitroGlowV3Controller* controller_ptr);
    ~RGBController_SapphireNitroGlowV3() override;

    // Mode values: the chip's effect codes; 255 stands for external control.
    enum : int32_t
    {
        MODE_RAINBOW_WAVE     = 0,
        MODE_RUNWAY           = 1,
        MODE_SPECTRUM_CYCLE   = 2,
        MODE_SERIAL           = 3,
        MODE_STATIC           = 6,
        MODE_OFF              = 7,
        MODE_EXTERNAL_CONTROL = 255,
    };

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    void ReadState();
};
