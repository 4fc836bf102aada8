#pragma once

#include "NanoleafController.h"
#include "Controllers/Common/LampDevices.h"

#include <string>

// Holds the controller ahead of the device base: when reading the device
// information throws, no device thread has started.
struct NanoleafControllerHolder
{
    NanoleafControllerHolder(const std::string& ip, int port, const std::string& auth_token)
        : controller(ip, port, auth_token)
    {
    }

    NanoleafController controller;
};

class RGBController_Nanoleaf : private NanoleafControllerHolder, public LampRGBController
{
public:
    RGBController_Nanoleaf(const std::string& ip, int port, const std::string& auth_token);
    ~RGBController_Nanoleaf() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();
};

DetectedControllers DetectNanoleafControllers();
