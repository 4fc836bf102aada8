/*
 * Binds the generic Aura cooler adapter to the Strix LC controller. It adds only the description
 * text; the behaviour comes from the RGBController_AuraCooler template and the controller passed
 * in.
 */
#pragma once

#include "AsusROGStrixLCController.h"
#include "Controllers/AsusAuraUSBController/AsusAuraUSBAdapters/RGBController_AuraCooler.h"

class RGBController_AsusROGStrixLC : public RGBController_AuraCooler<AsusROGStrixLCController>
{
public:
    // Takes ownership of the controller.
    explicit RGBController_AsusROGStrixLC(AsusROGStrixLCController* controller_ptr)
        : RGBController_AuraCooler(controller_ptr,
                                   "ASUS Liquid Cooler including 120mm, 140mm, 240mm, 280mm and 360mm radiators.")
    {
    }
};
