/*
 * Connects an AsusTUFLaptopController to the RGBController interface by overriding its LED, zone,
 * single-LED, mode and save hooks. The unique_ptr member frees the controller with this object and
 * rules out copying it.
 */
#pragma once

#include "AsusTUFLaptopController.h"
#include "RGBController.h"

#include <memory>

class RGBController_AsusTUFLaptopWMI : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_AsusTUFLaptopWMI(AsusTUFLaptopController* controller_ptr);
    ~RGBController_AsusTUFLaptopWMI() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    void SendMode(bool save);

    std::unique_ptr<AsusTUFLaptopController> controller;
};
