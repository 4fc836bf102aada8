#include "RGBController_PhilipsHueEntertainment.h"

#include "RGBControllerHelpers.h"

#include <algorithm>
#include <shared_mutex>
#include <vector>

namespace
{
constexpr auto KEEPALIVE_STALE_AFTER = std::chrono::seconds(5);
constexpr auto KEEPALIVE_TICK        = std::chrono::seconds(1);
// Every live group device. A device is taken out before it shuts down, and
// a mode change walks the list with the lock held, so it never reaches one
// that a rescan frees.
std::mutex                                           live_lock;
std::vector<RGBController_PhilipsHueEntertainment*>  live_devices;

long long NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::Now().time_since_epoch()).count();
}
}

RGBController_PhilipsHueEntertainment::RGBController_PhilipsHueEntertainment(
    std::unique_ptr<PhilipsHueEntertainmentController> controller_in)
    : controller(std::move(controller_in)), keepalive(keepalive_lock, [this] { return KeepAliveStep(); })
{
    name        = controller->GetManufacturer() + " " + controller->GetName();
    description = "Philips Hue Entertainment Mode Device";
    location    = controller->GetLocation();
    type        = DEVICE_TYPE_LIGHT;

    modes.push_back(MakeDirectMode(0));
    mode disconnected;
    disconnected.name       = "Disconnected";
    disconnected.value      = 1;
    disconnected.color_mode = MODE_COLORS_NONE;
    modes.push_back(disconnected);
    active_mode = MODE_DISCONNECTED;

    SetupFixedZones(*this, {{"RGB Light", ZONE_TYPE_SINGLE, std::vector<led>(controller->GetNumLEDs(), led{"RGB Light", 0})}});

    {
        std::lock_guard<std::mutex> lock(live_lock);
        live_devices.push_back(this);
    }
    try
    {
        keepalive.Start();
    }
    catch(...)
    {
        std::lock_guard<std::mutex> lock(live_lock);
        live_devices.erase(std::remove(live_devices.begin(), live_devices.end(), this), live_devices.end());
        throw;
    }
}

RGBController_PhilipsHueEntertainment::~RGBController_PhilipsHueEntertainment()
{
    {
        std::lock_guard<std::mutex> lock(live_lock);
        live_devices.erase(std::remove(live_devices.begin(), live_devices.end(), this), live_devices.end());
    }
    Shutdown();
    keepalive.Stop();
    // The controller's destructor ends an open stream.
    controller.reset();
}

Clock::duration RGBController_PhilipsHueEntertainment::KeepAliveStep()
{
    Clock::time_point started = Clock::Now();
    long long         idle_ns = NowNs() - last_update_ns.load();
    if(direct.load() && idle_ns > std::chrono::duration_cast<std::chrono::nanoseconds>(KEEPALIVE_STALE_AFTER).count())
    {
        RequestLEDsUpdate();
    }
    return KEEPALIVE_TICK - (Clock::Now() - started);
}

void RGBController_PhilipsHueEntertainment::DeviceUpdateLEDs()
{
    last_update_ns.store(NowNs());
    if(active_mode == MODE_DIRECT)
    {
        controller->SetColor(colors.data());
    }
}

// Runs on the caller's thread, where the mode was set, holding no device's
// lock: a hook that took another device's lock under its own would order
// the two devices' locks both ways.
void RGBController_PhilipsHueEntertainment::UpdateMode()
{
    // A device switched off here comes back through this call: not in
    // "Direct", it takes no lock.
    if(GetActiveMode() == MODE_DIRECT)
    {
        std::lock_guard<std::mutex> lock(live_lock);
        // Another group's change may have switched this one off meanwhile.
        if(GetActiveMode() == MODE_DIRECT)
        {
            for(RGBController_PhilipsHueEntertainment* other : live_devices)
            {
                // Their streams close later, on their own update threads.
                if(other != this && other->GetActiveMode() == MODE_DIRECT)
                {
                    other->SwitchOffUnderLiveLock();
                }
            }
        }
    }
    RGBController::UpdateMode();
}

// The base class's mode update, not this class's: another thread may put
// the device back in "Direct" meanwhile, and this class's update would then
// take the live lock this thread holds.
void RGBController_PhilipsHueEntertainment::SwitchOffUnderLiveLock()
{
    {
        std::unique_lock<std::shared_mutex> lock(access_mutex);
        active_mode = MODE_DISCONNECTED;
    }
    RGBController::UpdateMode();
}

void RGBController_PhilipsHueEntertainment::DeviceUpdateMode()
{
    bool is_direct = active_mode == MODE_DIRECT;
    direct.store(is_direct);
    if(!is_direct)
    {
        controller->Disconnect();
        return;
    }
    controller->Connect();
}
