#pragma once

#include "LenovoK510Controller.h"
#include "RGBController.h"

#include <memory>

// The K510's built-in effects as modes; its one colour travels with the mode,
// so only mode updates send anything.
class RGBController_LenovoK510 : public RGBController
{
public:
    // Takes ownership of the controller; reads the keyboard's current effect.
    explicit RGBController_LenovoK510(LenovoK510Controller* controller_ptr);
    ~RGBController_LenovoK510() override;

    void SetupZones();

protected:
    void DeviceUpdateMode() override;

private:
    void TakeCurrentMode(const mode& state);

    std::unique_ptr<LenovoK510Controller> controller;
};
