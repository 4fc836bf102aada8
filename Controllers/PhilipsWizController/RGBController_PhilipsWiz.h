#pragma once

#include "PhilipsWizController.h"
#include "RGBController.h"

#include <memory>

class RGBController_PhilipsWiz : public RGBController
{
public:
    explicit RGBController_PhilipsWiz(std::unique_ptr<PhilipsWizController> controller);
    ~RGBController_PhilipsWiz() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<PhilipsWizController> controller;
};
