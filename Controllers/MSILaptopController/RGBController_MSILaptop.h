#pragma once

#include "Controllers/Common/WholeFrameRGBController.h"
#include "MSILaptopController.h"
#include "MSILaptopDevices.h"

#include <memory>

// Every update, mode selection included, writes the whole frame.
class RGBController_MSILaptop : public WholeFrameRGBController
{
public:
    // Takes ownership of the controller; the row is static.
    RGBController_MSILaptop(MSILaptopController* controller_ptr, const msi_laptop_device* device_row);
    ~RGBController_MSILaptop() override;

    void SetupZones();

protected:
    void DeviceUpdateLEDs() override;

private:
    std::unique_ptr<MSILaptopController> controller;
    const msi_laptop_device*             device;
};
