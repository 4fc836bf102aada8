#pragma once

#include "EVGAACX30SMBusController.h"
#include "RGBController.h"

#include <cstdint>

class RGBController_EVGAACX30SMBus : public RGBController
{
public:
    // Takes ownership; reads the version and the mode the board is in.
    explicit RGBController_EVGAACX30SMBus(EVGAACX30SMBusController* controller_ptr);
    ~RGBController_EVGAACX30SMBus() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    EVGAACX30SMBusController* controller;
};
