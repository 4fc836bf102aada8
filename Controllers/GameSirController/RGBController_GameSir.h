#pragma once

#include "GameSirController.h"
#include "Controllers/Common/WholeFrameRGBController.h"

#include <memory>

class RGBController_GameSir : public WholeFrameRGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_GameSir(GameSirController* controller_ptr);
    ~RGBController_GameSir() override;

protected:
    void DeviceUpdateLEDs() override;

private:
    std::unique_ptr<GameSirController> controller;
};
