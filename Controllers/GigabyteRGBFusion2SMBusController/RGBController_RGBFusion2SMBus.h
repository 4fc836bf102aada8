#pragma once

#include "RGBController.h"
#include "RGBFusion2SMBusController.h"

#include <memory>

class RGBController_RGBFusion2SMBus : public RGBController
{
public:
    // Takes ownership of the controller. No traffic: nothing is read back,
    // and the device starts in "Direct".
    explicit RGBController_RGBFusion2SMBus(RGBFusion2SMBusController* controller_ptr);
    ~RGBController_RGBFusion2SMBus() override;

    void SetupZones();

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    // The mode reaches the chip with the next LED update.
    void DeviceUpdateMode() override;

private:
    void SendLED(const mode& m, uint32_t led_idx);

    std::unique_ptr<RGBFusion2SMBusController> controller;
};
