#pragma once

#include "ENESMBusController.h"
#include "RGBController.h"

#include <memory>

// One ENE lighting chip as a device: memory modules, ASUS motherboards and
// graphics cards, and the two storage devices.
class RGBController_ENESMBus : public RGBController
{
public:
    // Takes ownership of the controller (and so of its transport).
    explicit RGBController_ENESMBus(ENESMBusController* controller_ptr);
    ~RGBController_ENESMBus() override;

    // Reads the chip's mode and colours back; the index of the active mode.
    int GetDeviceMode();

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    void SetupZones();
    void SetLEDColor(uint32_t led_value);

    std::unique_ptr<ENESMBusController> controller;
};
