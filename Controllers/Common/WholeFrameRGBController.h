#pragma once

#include "RGBController.h"

// An adapter whose device takes only a whole frame: zone, single-LED and
// mode updates all send it through DeviceUpdateLEDs.
class WholeFrameRGBController : public RGBController
{
protected:
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateMode() override { DeviceUpdateLEDs(); }
};
