/*
 * Binds the shared Riing adapter to the plain hub's protocol object, adding only a constructor.
 */
#pragma once

#include "ThermaltakeRiingAdapter.h"
#include "ThermaltakeRiingController.h"

class RGBController_ThermaltakeRiing : public ThermaltakeRiingAdapter<ThermaltakeRiingController>
{
public:
    // Takes ownership of the controller.
    explicit RGBController_ThermaltakeRiing(ThermaltakeRiingController* controller_ptr);
};
