#pragma once

#include "EspurnaController.h"
#include "Controllers/Common/LampDevices.h"

#include <memory>

class RGBController_Espurna : public LampRGBController
{
public:
    explicit RGBController_Espurna(std::unique_ptr<EspurnaController> controller);
    ~RGBController_Espurna() override;

protected:
    void DeviceUpdateLEDs() override;

private:
    std::unique_ptr<EspurnaController> controller;
};

DetectedControllers DetectEspurnaControllers();
