#pragma once

#include "Controllers/Common/I2CCardAdapter.h"
#include "PowerColorRedDevilV2Controller.h"

#include <vector>

class RGBController_PowerColorRedDevilV2 : public I2CCardAdapter<PowerColorRedDevilV2Controller>
{
public:
    // Takes ownership of the controller; reads the card's mode, sync state
    // and every LED's colour.
    explicit RGBController_PowerColorRedDevilV2(PowerColorRedDevilV2Controller* controller_ptr);
    ~RGBController_PowerColorRedDevilV2() override;

protected:
    // One all-LED write when every LED has the same colour, else only the
    // LEDs that changed since the last send.
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    std::vector<rgb_color> sent_colors;
};
