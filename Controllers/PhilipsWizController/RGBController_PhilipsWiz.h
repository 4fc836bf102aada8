#pragma once

#include "PhilipsWizController.h"
#include "Controllers/Common/LampDevices.h"
#include "RGBController.h"

#include <memory>

class RGBController_PhilipsWiz : public LampRGBController
{
public:
    explicit RGBController_PhilipsWiz(std::unique_ptr<PhilipsWizController> controller);
    ~RGBController_PhilipsWiz() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<PhilipsWizController> controller;
};
