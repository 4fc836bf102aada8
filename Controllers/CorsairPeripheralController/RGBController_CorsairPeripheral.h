#pragma once

#include "CorsairPeripheralController.h"
#include "RGBController.h"

#include <memory>

// A first-generation Corsair keyboard, mouse, mousemat or headset stand. The
// LED order is the order SetLEDs takes the colours in.
class RGBController_CorsairPeripheral : public RGBController
{
public:
    // Takes ownership of the controller. With `hardware_modes` the nine
    // effects the keyboard stores follow "Direct".
    RGBController_CorsairPeripheral(CorsairPeripheralController* controller_ptr, bool hardware_modes);
    ~RGBController_CorsairPeripheral() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::unique_ptr<CorsairPeripheralController> controller;
    int                                          keyboard_model;
};
