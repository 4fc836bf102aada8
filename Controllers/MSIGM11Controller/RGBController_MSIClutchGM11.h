/*
 * Adapts the mouse's device controller, which it owns, to RGBController. Zone, LED and mode
 * updates all run the full DeviceUpdateLEDs, because one SetMode call carries mode and colour
 * together.
 */
#pragma once

#include "MSIClutchGM11Controller.h"
#include "RGBController.h"

#include <memory>

class RGBController_MSIClutchGM11 : public RGBController
{
public:
    explicit RGBController_MSIClutchGM11(MSIClutchGM11Controller* controller_ptr);
    ~RGBController_MSIClutchGM11() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateMode() override { DeviceUpdateLEDs(); }

private:
    std::unique_ptr<MSIClutchGM11Controller> controller;
};
