#pragma once

#include "RGBController.h"
#include "SinowealthController.h"

#include <functional>
#include <memory>

// Ten hardware modes over one LED; every change rewrites the whole setup.
class RGBController_Sinowealth : public RGBController
{
public:
    // `release` (may be empty) runs once the protocol object is gone.
    RGBController_Sinowealth(SinowealthController* controller_ptr, std::function<void()> release);
    ~RGBController_Sinowealth() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<SinowealthController> controller;
    std::function<void()>                 release;
};
