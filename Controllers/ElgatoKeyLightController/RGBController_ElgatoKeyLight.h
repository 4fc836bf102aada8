#pragma once

#include "ElgatoKeyLightController.h"
#include "Controllers/Common/LampDevices.h"

#include <memory>

class RGBController_ElgatoKeyLight : public LampRGBController
{
public:
    explicit RGBController_ElgatoKeyLight(std::unique_ptr<ElgatoKeyLightController> controller);
    ~RGBController_ElgatoKeyLight() override;

protected:
    void DeviceUpdateLEDs() override;

private:
    std::unique_ptr<ElgatoKeyLightController> controller;
};

DetectedControllers DetectElgatoKeyLightControllers();
