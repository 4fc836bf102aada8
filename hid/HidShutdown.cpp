/*
 * Holds one atomic flag, so any thread may set or read it.
 */
#include "hid/HidShutdown.h"

#include <atomic>

namespace
{
std::atomic<bool> hid_shutdown_requested{false};
}

bool RequestHidShutdown()
{
    return hid_shutdown_requested.exchange(true);
}

bool IsHidShutdownRequested()
{
    return hid_shutdown_requested.load();
}
