#pragma once

#include "AsusAuraKeyboardController.h"
#include "RGBController.h"

#include <memory>

// One matrix zone from the layout table of the model and the layout the
// keyboard reports; the ROG Claymore has a mode list of its own.
class RGBController_AuraKeyboard : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_AuraKeyboard(AuraKeyboardController* controller_ptr);
    ~RGBController_AuraKeyboard() override;

    void SetupZones();

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    void UpdateClaymoreMode(const mode& m);

    std::unique_ptr<AuraKeyboardController> controller;
    uint16_t                                pid;
};
