#pragma once

#include "CreativeSoundBlasterXG6Controller.h"
#include "Controllers/Common/WholeFrameRGBController.h"

#include <memory>

class RGBController_CreativeSoundBlasterXG6 : public WholeFrameRGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_CreativeSoundBlasterXG6(CreativeSoundBlasterXG6Controller* controller_ptr);
    ~RGBController_CreativeSoundBlasterXG6() override;

protected:
    void DeviceUpdateLEDs() override;

private:
    std::unique_ptr<CreativeSoundBlasterXG6Controller> controller;
};
