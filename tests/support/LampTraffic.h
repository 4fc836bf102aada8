#pragma once

// What a lamp on a TcpPeer received for one update of a device.

#include "Backstop.h"
#include "DeviceIdle.h"
#include "LoopbackPeer.h"

#include "RGBController.h"

#include <string>

// Sets every LED to `color`, runs an LED update (a mode update when asked)
// and gives the bytes of the one connection it opened, once closed; "nothing"
// when none came within wait_ms.
inline std::string SentForUpdate(RGBController& device, TcpPeer& lamp, rgb_color color, int wait_ms = BACKSTOP_MS,
                                 bool mode_update = false)
{
    const std::size_t before = lamp.Streams().size();
    device.SetAllColors(color);
    mode_update ? device.UpdateMode() : device.UpdateLEDs();
    if(!WaitForDeviceIdle(device) || !lamp.WaitForStreams(before + 1, wait_ms) || !lamp.WaitForClosed())
    {
        return "nothing";
    }
    return lamp.Streams().back().bytes;
}
