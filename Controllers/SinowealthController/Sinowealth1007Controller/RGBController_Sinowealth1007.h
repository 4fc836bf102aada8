#pragma once

#include "RGBController.h"
#include "SinowealthController1007.h"

#include <functional>
#include <memory>

// Twelve hardware modes over one linear zone of seven LEDs.
class RGBController_Sinowealth1007 : public RGBController
{
public:
    // `release` (may be empty) runs once the protocol object is gone.
    RGBController_Sinowealth1007(SinowealthController1007* controller_ptr, std::function<void()> release);
    ~RGBController_Sinowealth1007() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<SinowealthController1007> controller;
    std::function<void()>                     release;
};
