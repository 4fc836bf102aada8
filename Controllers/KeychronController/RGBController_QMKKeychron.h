#pragma once

#include "QMKKeychronController.h"
#include "RGBController.h"

#include <memory>

class RGBController_QMKKeychron : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_QMKKeychron(QMKKeychronController* controller_ptr);
    ~RGBController_QMKKeychron() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    void SetupZones();

    std::unique_ptr<QMKKeychronController> controller;
};
