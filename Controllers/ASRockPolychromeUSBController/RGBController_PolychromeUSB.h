#pragma once

#include "PolychromeUSBController.h"
#include "RGBController.h"

#include <memory>
#include <vector>

class RGBController_PolychromeUSB : public RGBController
{
public:
    // Takes ownership of the controller; reads every zone's state from the device.
    explicit RGBController_PolychromeUSB(PolychromeUSBController* controller_ptr);
    ~RGBController_PolychromeUSB() override;

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupModes();
    void SetupZones();
    void SetZoneFromConfig(uint32_t zone_idx);
    void WriteDirectFrame();

    std::unique_ptr<PolychromeUSBController> controller;
    std::vector<PolychromeZoneConfig>        zones_info;
};
