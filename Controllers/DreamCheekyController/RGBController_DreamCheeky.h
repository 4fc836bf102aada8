/*
 * Puts a DreamCheekyController, which it owns until destruction, behind the whole-frame controller
 * base class, with a single override for updates.
 */
#pragma once

#include "DreamCheekyController.h"
#include "Controllers/Common/WholeFrameRGBController.h"

#include <memory>

class RGBController_DreamCheeky : public WholeFrameRGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_DreamCheeky(DreamCheekyController* controller_ptr);
    ~RGBController_DreamCheeky() override;

protected:
    void DeviceUpdateLEDs() override;

private:
    std::unique_ptr<DreamCheekyController> controller;
};
