/*
 * Adapts a one-LED Redragon mouse to the RGB interface, overriding the colour and mode updates to
 * send through the controller it owns.
 */
#pragma once

#include "Controllers/Common/WholeFrameRGBController.h"
#include "RedragonMouseController.h"

#include <memory>

class RGBController_RedragonMouse : public LEDFrameRGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_RedragonMouse(RedragonMouseController* controller_ptr);
    ~RGBController_RedragonMouse() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<RedragonMouseController> controller;
};
