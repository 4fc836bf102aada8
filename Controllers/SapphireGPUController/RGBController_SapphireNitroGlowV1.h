#pragma once

#include "Controllers/Common/I2CCardAdapter.h"
#include "SapphireNitroGlowV1Controller.h"

class RGBController_SapphireNitroGlowV1 : public I2CCardAdapter<SapphireNitroGlowV1Controller>
{
public:
    // Takes ownership of the controller; reads the card's colour, effect and brightness.
    explicit RGBController_SapphireNitroGlowV1(SapphireNitroGlowV1Controller* controller_ptr);
    ~RGBController_SapphireNitroGlowV1() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

};
