#pragma once

#include "Controllers/Common/WholeFrameRGBController.h"
#include "TurtleBeachKP7Controller.h"

#include <memory>

class RGBController_TurtleBeachKP7 : public LEDFrameRGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_TurtleBeachKP7(TurtleBeachKP7Controller* controller_ptr);
    ~RGBController_TurtleBeachKP7() override;

protected:
    void DeviceUpdateLEDs() override;

private:
    std::unique_ptr<TurtleBeachKP7Controller> controller;
};
