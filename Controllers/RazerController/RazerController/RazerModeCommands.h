#pragma once

// How a device-model mode of a Razer adapter turns into lighting commands.

#include "RGBControllerTypes.h"
#include "RazerController.h"

enum razer_mode_value : int32_t
{
    RAZER_MODE_DIRECT    = 0,
    RAZER_MODE_OFF       = 1,
    RAZER_MODE_STATIC    = 2,
    RAZER_MODE_BREATHING = 3,
    RAZER_MODE_SPECTRUM  = 4,
    RAZER_MODE_WAVE      = 5,
    RAZER_MODE_REACTIVE  = 6,
    RAZER_MODE_STARLIGHT = 7,
    RAZER_MODE_RIPPLE    = 8,
    RAZER_MODE_FIRE      = 9,
};

// The effect command of the mode (nothing for Direct, or when its colour
// count fits no command), then the brightness: the mode's own when it has
// one, else full.
void SendRazerMode(RazerController& controller, const mode& m);
