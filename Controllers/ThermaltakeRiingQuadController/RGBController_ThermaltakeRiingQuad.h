#pragma once

#include "Controllers/ThermaltakeRiingController/ThermaltakeRiingAdapter.h"
#include "ThermaltakeRiingQuadController.h"

class RGBController_ThermaltakeRiingQuad : public ThermaltakeRiingAdapter<ThermaltakeRiingQuadController>
{
public:
    // Takes ownership of the controller; deleting it stops the keep-alive thread.
    explicit RGBController_ThermaltakeRiingQuad(ThermaltakeRiingQuadController* controller_ptr);
};
