#pragma once

#include "RGBControllerTypes.h"

// Checks a mode received from outside (a network client, a plug-in) against
// one of the device's modes and, when it fits the limits the device
// declared, copies the user-selectable values into the device mode. The
// caller holds the device's access_mutex exclusively. A refused mode
// changes nothing.
bool ApplyModeIfCompatible(mode& device_mode, const mode& received);
