#pragma once

#include "CMKeyboardAbstractController.h"
#include "RGBController.h"

#include <memory>

// Every Cooler Master keyboard, of either protocol generation: the
// generation's modes and one key-matrix zone built from the model's layout.
class RGBController_CMKeyboardController : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_CMKeyboardController(CMKeyboardAbstractController* controller_ptr);
    ~RGBController_CMKeyboardController() override;

    // The keyboard never switches itself to direct colours for a client.
    void SetCustomMode() override {}

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::unique_ptr<CMKeyboardAbstractController> controller;
    int                                           layout = KEYBOARD_LAYOUT_DEFAULT;
};
