#pragma once

#include "Controllers/LogitechController/LogitechHIDPP20Controller/LogitechHIDPP20Controller.h"

#include <mutex>

// Sets the controller state that its own threads own in the program (power
// state, link state, fired retry paints), for tests of the code that reads it.
struct HIDPP20ControllerTestAccess
{
    static void SetPowerState(LogitechHIDPP20Controller& c, int state)
    {
        std::lock_guard<std::mutex> lock(c.power_mutex);
        c.power_state = state;
    }
    // A link change in progress (reconnection sets it for a while).
    static void SetStopping(LogitechHIDPP20Controller& c, bool on)
    {
        c.stopping = on;
    }
    // What the power thread does when a retry paint is due.
    static void FireRetryPaint(LogitechHIDPP20Controller& c)
    {
        c.retry_paint_deadline = 0;
        c.retry_paint_count++;
    }
    static void SetOnline(LogitechHIDPP20Controller& c, bool on)
    {
        c.online = on;
    }
    static void SetRediscovering(LogitechHIDPP20Controller& c, bool on)
    {
        c.rediscovering = on;
    }
    static void SetDeepSleep(LogitechHIDPP20Controller& c, bool on)
    {
        c.deep_sleep_reported = on;
    }
    // What the power thread asks for after a wake.
    static void RequestRepaint(LogitechHIDPP20Controller& c)
    {
        c.repaint_requested = true;
    }
    static void SetBrightness(LogitechHIDPP20Controller& c, int percent)
    {
        c.brightness_percent = percent;
    }
    // What the power thread runs of its owner: a repaint and a claim after a reconnection.
    static void RunRepaintCallback(LogitechHIDPP20Controller& c)
    {
        c.repaint_callback();
    }
    static bool RunClaimCallback(LogitechHIDPP20Controller& c)
    {
        return c.claim_callback();
    }
};
