#pragma once

#include "GigabyteAorusLaptopController.h"
#include "RGBController.h"

#include <memory>

enum laptop_kind
{
    GIGABYTE_AORUS_LAPTOP_KEYBOARD_TYPE  = 0,
    GIGABYTE_AORUS_LAPTOP_BACKLIGHT_TYPE = 1,
};

class RGBController_GigabyteAorusLaptop : public RGBController
{
public:
    // Takes ownership of the controller.
    RGBController_GigabyteAorusLaptop(GigabyteAorusLaptopController* controller_ptr, laptop_kind kind);
    ~RGBController_GigabyteAorusLaptop() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::unique_ptr<GigabyteAorusLaptopController> controller;
    laptop_kind                                    kind;
};
