#pragma once

#include "Controllers/Common/I2CCardAdapter.h"
#include "PowerColorRedDevilV1Controller.h"

class RGBController_PowerColorRedDevilV1 : public I2CCardAdapter<PowerColorRedDevilV1Controller>
{
public:
    // Takes ownership of the controller; reads the card's mode and colour.
    explicit RGBController_PowerColorRedDevilV1(PowerColorRedDevilV1Controller* controller_ptr);
    ~RGBController_PowerColorRedDevilV1() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
};
