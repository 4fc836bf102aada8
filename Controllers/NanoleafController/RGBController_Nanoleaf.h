#pragma once

#include "NanoleafController.h"
#include "Controllers/Common/LampDevices.h"

#include <string>

class RGBController_Nanoleaf : public LampRGBController
{
public:
    RGBController_Nanoleaf(const std::string& ip, int port, const std::string& auth_token);
    ~RGBController_Nanoleaf() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    NanoleafController controller;
};

DetectedControllers DetectNanoleafControllers();
