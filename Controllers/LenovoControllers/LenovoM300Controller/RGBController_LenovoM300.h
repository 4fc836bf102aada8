#pragma once

#include "Controllers/Common/WholeFrameRGBController.h"
#include "LenovoM300Controller.h"

#include <memory>

// The M300's effects as modes. Every update sends the active mode's report:
// its colours are the mode's own, never the LED's.
class RGBController_LenovoM300 : public WholeFrameRGBController
{
public:
    // Takes ownership of the controller; sends nothing.
    explicit RGBController_LenovoM300(LenovoM300Controller* controller_ptr);
    ~RGBController_LenovoM300() override;

    void SetupZones();

protected:
    void DeviceUpdateLEDs() override;

private:
    std::unique_ptr<LenovoM300Controller> controller;
};
