/*
 * Declares the adapter that owns a first-generation controller and passes mode, colour and save
 * requests on to it.
 */
#pragma once

#include "AsusAuraMouseGen1Controller.h"
#include "RGBController.h"

#include <memory>

// The Strix Evolve's one underglow area.
class RGBController_AsusROGStrixEvolve : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_AsusROGStrixEvolve(AsusAuraMouseGen1Controller* controller_ptr);
    ~RGBController_AsusROGStrixEvolve() override;

    void SetupZones();

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    // Sends the first colour whatever the index; the other two LED updates end up here too.
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    std::unique_ptr<AsusAuraMouseGen1Controller> controller;
};
