#pragma once

#include "GameSirController.h"
#include "RGBController.h"

#include <memory>

class RGBController_GameSir : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_GameSir(GameSirController* controller_ptr);
    ~RGBController_GameSir() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<GameSirController> controller;
};
