/*
 * Joins the shared Riing adapter to the Trio protocol object; apart from the constructor,
 * everything is inherited.
 */
#pragma once

#include "Controllers/ThermaltakeRiingController/ThermaltakeRiingAdapter.h"
#include "ThermaltakeRiingTrioController.h"

class RGBController_ThermaltakeRiingTrio : public ThermaltakeRiingAdapter<ThermaltakeRiingTrioController>
{
public:
    // Takes ownership of the controller.
    explicit RGBController_ThermaltakeRiingTrio(ThermaltakeRiingTrioController* controller_ptr);
};
