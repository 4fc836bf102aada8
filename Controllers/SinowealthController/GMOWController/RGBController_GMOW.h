#pragma once

#include "GMOWController.h"
#include "RGBController.h"

#include <memory>

// Nine hardware modes, no zones: colours travel inside the mode packet.
class RGBController_GMOW : public RGBController
{
public:
    explicit RGBController_GMOW(GMOWController* controller_ptr);
    ~RGBController_GMOW() override;

protected:
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<GMOWController> controller;
};
