#include "RGBController_PhilipsHueEntertainment.h"

#include "RGBControllerHelpers.h"

#include <algorithm>
#include <vector>

namespace
{
constexpr auto KEEPALIVE_STALE_AFTER = std::chrono::seconds(5);
constexpr auto KEEPALIVE_TICK        = std::chrono::seconds(1);
// A mode hook waits this many 1 ms tries for the list of live group devices;
// another device's hook that holds it waits for this one to end, so it must
// give up in time and leave the switching to that one.
constexpr int  SWITCH_LOCK_TRIES     = 200;

// Every live group device. A device is taken out before it shuts down, and
// a mode hook walks the list with the lock held, so it never reaches one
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

void RGBController_PhilipsHueEntertainment::SwitchOthersOff()
{
    std::unique_lock<std::mutex> lock(live_lock, std::defer_lock);
    for(int attempt = 0; attempt < SWITCH_LOCK_TRIES && !lock.try_lock(); attempt++)
    {
        Clock::SleepMs(1);
    }
    if(!lock.owns_lock())
    {
        return;
    }
    for(RGBController_PhilipsHueEntertainment* other : live_devices)
    {
        // Their streams close later, on their own update threads.
        if(other != this && other->GetActiveMode() == MODE_DIRECT)
        {
            other->SetActiveMode(MODE_DISCONNECTED);
        }
    }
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
    SwitchOthersOff();
    controller->Connect();
}
