#pragma once

#include "ElgatoLightStripController.h"
#include "Controllers/Common/LampDevices.h"

#include <memory>

class RGBController_ElgatoLightStrip : public LampRGBController
{
public:
    explicit RGBController_ElgatoLightStrip(std::unique_ptr<ElgatoLightStripController> controller);
    ~RGBController_ElgatoLightStrip() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override { DeviceUpdateLEDs(); }

private:
    std::unique_ptr<ElgatoLightStripController> controller;
};

DetectedControllers DetectElgatoLightStripControllers();
