/*
 * Declares the device class that puts a memory module's controller behind the common RGB
 * interface; the controller lives as long as the device, and its update methods rely on that.
 */
#pragma once

#include "CorsairDRAMController.h"
#include "RGBController.h"

#include <memory>

class RGBController_CorsairDRAM : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_CorsairDRAM(CorsairDRAMController* controller_ptr);
    ~RGBController_CorsairDRAM() override;

    void SetupZones();

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<CorsairDRAMController> controller;
};
