#pragma once

#include "GenesisXenon200Controller.h"
#include "RGBController.h"

#include <functional>
#include <memory>

// Four hardware modes, no zones or LEDs; every change is one mode write.
class RGBController_GenesisXenon200 : public RGBController
{
public:
    // `release` (may be empty) runs once the protocol object is gone.
    RGBController_GenesisXenon200(GenesisXenon200Controller* controller_ptr, std::function<void()> release);
    ~RGBController_GenesisXenon200() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<GenesisXenon200Controller> controller;
    std::function<void()>                      release;
};
