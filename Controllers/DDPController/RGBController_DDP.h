#pragma once

#include "RGBController.h"
#include "DDPController.h"

#include <memory>
#include <vector>

class RGBController_DDP : public RGBController
{
public:
    // Starts the controller's keep-alive thread (std::system_error when it cannot start).
    explicit RGBController_DDP(const std::vector<DDPDevice>& devices);
    ~RGBController_DDP() override;

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }

private:
    void SetupZones();

    std::vector<DDPDevice>         devices;
    std::unique_ptr<DDPController> controller;
    std::vector<rgb_color>         scaled;    // kept between frames
};
