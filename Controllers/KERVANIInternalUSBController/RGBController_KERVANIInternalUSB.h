#pragma once

#include "KERVANIInternalUSBController.h"
#include "RGBController.h"

#include <memory>

class RGBController_KERVANIInternalUSB : public RGBController
{
public:
    // Takes ownership of the controller; runs the version query once.
    explicit RGBController_KERVANIInternalUSB(KERVANIInternalUSBController* controller_ptr);
    ~RGBController_KERVANIInternalUSB() override;

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupModes();
    void SetupZones();

    std::unique_ptr<KERVANIInternalUSBController> controller;
};
