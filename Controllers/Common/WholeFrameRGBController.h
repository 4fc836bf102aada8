#pragma once

#include "RGBController.h"

// An adapter whose device takes its LEDs only as a whole frame: zone and
// single-LED updates send it through DeviceUpdateLEDs.
class LEDFrameRGBController : public RGBController
{
protected:
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }
};

// The same, where a mode update sends the frame as well.
class WholeFrameRGBController : public LEDFrameRGBController
{
protected:
    void DeviceUpdateMode() override { DeviceUpdateLEDs(); }
};
