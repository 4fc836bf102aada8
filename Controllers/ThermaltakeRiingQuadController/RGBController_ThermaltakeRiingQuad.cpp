/*
 * Sets up the Riing Quad adapter with Direct as its only mode, leaving the sending to the shared
 * adapter.
 */
#include "RGBController_ThermaltakeRiingQuad.h"

namespace
{
// Equals 36, the mode the protocol object starts with.
constexpr int32_t DIRECT_MODE_VALUE = 0x24;
}

RGBController_ThermaltakeRiingQuad::RGBController_ThermaltakeRiingQuad(ThermaltakeRiingQuadController* controller_ptr)
    : ThermaltakeRiingAdapter(controller_ptr)
{
    name        = controller->GetName();
    description = "Thermaltake Riing Quad Device";
    SetCommonIdentity();
    modes.push_back(MakeDirectMode(DIRECT_MODE_VALUE));
    active_mode = 0;
    SetupZones();
}
