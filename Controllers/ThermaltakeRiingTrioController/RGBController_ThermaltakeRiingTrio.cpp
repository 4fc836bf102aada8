/*
 * Sets up the Riing Trio adapter with Direct as its only mode, leaving the sending to the shared
 * adapter.
 */
#include "RGBController_ThermaltakeRiingTrio.h"

namespace
{
// Reaches the protocol object's SetMode, which just stores it.
constexpr int32_t DIRECT_MODE_VALUE = 0x24;
}

RGBController_ThermaltakeRiingTrio::RGBController_ThermaltakeRiingTrio(ThermaltakeRiingTrioController* controller_ptr)
    : ThermaltakeRiingAdapter(controller_ptr)
{
    name        = "Thermaltake Trio";
    description = "Thermaltake Riing Trio Device";
    SetCommonIdentity();
    modes.push_back(MakeDirectMode(DIRECT_MODE_VALUE));
    active_mode = 0;
    SetupZones();
}
