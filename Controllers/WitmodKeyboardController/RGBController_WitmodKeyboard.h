/*
 * Adapter that owns a WitmodKeyboardController, builds its zone and modes once in the constructor,
 * and forwards LED and mode updates to it.
 */
#pragma once

#include "RGBController.h"
#include "WitmodKeyboardController.h"

#include <memory>

class RGBController_WitmodKeyboard : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_WitmodKeyboard(WitmodKeyboardController* controller_ptr);
    ~RGBController_WitmodKeyboard() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    // Reset by the destructor after Shutdown, not before.
    std::unique_ptr<WitmodKeyboardController> controller;
};
