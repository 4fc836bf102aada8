/*
 * Declares the adapter between the framework's device interface and the memory lighting
 * controller, which it owns for its whole life.
 */
#pragma once

#include "RGBController.h"
#include "RGBFusion2DRAMController.h"

#include <memory>

class RGBController_RGBFusion2DRAM : public RGBController
{
public:
    // Takes ownership of the controller. No traffic.
    explicit RGBController_RGBFusion2DRAM(RGBFusion2DRAMController* controller_ptr);
    ~RGBController_RGBFusion2DRAM() override;

    void SetupZones();

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    // Released explicitly in the destructor, after the shutdown.
    std::unique_ptr<RGBFusion2DRAMController> controller;
};
