#pragma once

#include "Lenovo4ZoneUSBController.h"
#include "RGBController.h"

#include <memory>

class RGBController_Lenovo4ZoneUSB : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_Lenovo4ZoneUSB(Lenovo4ZoneUSBController* controller_ptr);
    ~RGBController_Lenovo4ZoneUSB() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();
    void CopyColorsToState();

    // What was last sent; guarded by device_mutex.
    Lenovo4ZoneLightingState                  state;
    std::unique_ptr<Lenovo4ZoneUSBController> controller;
};
