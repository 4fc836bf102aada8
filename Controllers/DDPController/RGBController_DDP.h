#pragma once

#include "Controllers/Common/ListedDevices.h"
#include "DDPController.h"

#include <memory>
#include <vector>

class RGBController_DDP : public ListedZonesRGBController
{
public:
    // Starts the controller's keep-alive thread (std::system_error when it cannot start).
    explicit RGBController_DDP(const std::vector<DDPDevice>& devices);
    ~RGBController_DDP() override;

protected:
    void SetupZones() override;
    void DeviceUpdateLEDs() override;

private:

    std::vector<DDPDevice>         devices;
    std::unique_ptr<DDPController> controller;
    std::vector<rgb_color>         scaled;    // kept between frames
};
