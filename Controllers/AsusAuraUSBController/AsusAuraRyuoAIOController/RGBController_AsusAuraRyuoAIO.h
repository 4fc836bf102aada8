#pragma once

#include "AsusAuraRyuoAIOController.h"
#include "Controllers/AsusAuraUSBController/AsusAuraUSBAdapters/RGBController_AuraCooler.h"

class RGBController_AsusAuraRyuoAIO : public RGBController_AuraCooler<AsusAuraRyuoAIOController>
{
public:
    // Takes ownership of the controller.
    explicit RGBController_AsusAuraRyuoAIO(AsusAuraRyuoAIOController* controller_ptr)
        : RGBController_AuraCooler(controller_ptr, "ASUS Liquid Cooler with 120mm and 240mm radiators.")
    {
    }
};
