#pragma once

#include "HPOmenLaptopController.h"
#include "RGBController.h"

#include <memory>

class RGBController_HPOmenLaptopWMI_Windows : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_HPOmenLaptopWMI_Windows(HPOmenLaptopController* controller_ptr);
    ~RGBController_HPOmenLaptopWMI_Windows() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<HPOmenLaptopController> controller;
};
