#pragma once

#include "ASRockGPUSMBusController.h"
#include "Controllers/Common/I2CCardAdapter.h"

#include <cstdint>

class RGBController_ASRockGPUSMBus : public I2CCardAdapter<ASRockGPUSMBusController>
{
public:
    // Takes ownership of a controller that has read its channels: one zone per
    // active channel, in the controller's order.
    explicit RGBController_ASRockGPUSMBus(ASRockGPUSMBusController* controller_ptr);
    ~RGBController_ASRockGPUSMBus() override;

    // One channel's packet at once, on the caller's thread; a zone outside
    // the channels sends nothing.
    void UpdateZoneLEDs(uint32_t zone_idx) override;
    void UpdateSingleLED(uint32_t led_idx) override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    // The channel's packet in the active mode: its colour alone in "Direct".
    void SendChannel(uint32_t i, bool direct_colour_only);
};
