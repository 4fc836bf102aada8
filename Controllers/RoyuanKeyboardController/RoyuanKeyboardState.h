#pragma once

#include "RGBController.h"
#include "RGBControllerHelpers.h"
#include "RoyuanKeyboardController.h"

// Makes the first mode with the keyboard's mode value active (mode 0 when none
// has it) and gives it the keyboard's brightness and speed where it has them.
// Returns the active mode.
inline mode& AdoptRoyuanModeState(RGBController& device, RoyuanKeyboardController& controller)
{
    device.active_mode = ModeIndexOfValue(device.modes, controller.GetMode(), 0);
    mode& m            = device.modes[device.active_mode];
    if(m.flags & MODE_FLAG_HAS_BRIGHTNESS)
    {
        m.brightness = controller.GetBrightness();
    }
    if(m.flags & MODE_FLAG_HAS_SPEED)
    {
        m.speed = controller.GetSpeed();
    }
    return m;
}
