/*
 * Adapter that owns a WinbondGamingKeyboardController and passes LED and mode updates on to it.
 * Its zones are built once, from the size and layout the controller detected.
 */
#pragma once

#include "RGBController.h"
#include "WinbondGamingKeyboardController.h"

#include <memory>

class RGBController_WinbondGamingKeyboard : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_WinbondGamingKeyboard(WinbondGamingKeyboardController* controller_ptr);
    ~RGBController_WinbondGamingKeyboard() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    // The destructor resets this only after Shutdown has run.
    std::unique_ptr<WinbondGamingKeyboardController> controller;
};
