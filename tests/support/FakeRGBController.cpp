/*
 * Records the hooks a device runs and lets a test hold one of them midway. The hooks go through
 * Record, which appends the call under calls_mutex and wakes waiters on calls_cv; WaitForCount and
 * WaitUntilBlocked sleep on that same variable. To catch a hook in progress, call BlockNext,
 * trigger the update, then WaitUntilBlocked, and finally Release. UpdateEventRecorder separately
 * collects the events delivered to its callback.
 */
#include "FakeRGBController.h"

#include <sys/syscall.h>
#include <unistd.h>

FakeRGBController::FakeRGBController()
{
    name     = "Fake Device";
    vendor   = "Fake";
    location = "HID: /dev/hidraw0";
}

FakeRGBController::~FakeRGBController()
{
    // Release first, so that a hook held in Record can finish instead of waiting out its time
    // limit. Both calls belong here, while the members Record uses still exist.
    Release();
    Shutdown();
}

void FakeRGBController::AddZone(const std::string& zone_name, uint32_t count, uint32_t zone_flags)
{
    zone z;
    z.name       = zone_name;
    z.type       = ZONE_TYPE_LINEAR;
    z.leds_count = count;
    z.leds_min   = count;
    z.leds_max   = count;
    z.flags      = zone_flags;
    // Worked out from the filled-in zone, flags included, so it need not equal `count`.
    uint32_t owned = ZoneEffectiveLEDCount(z);
    for(uint32_t i = 0; i < owned; i++)
    {
        led l;
        l.name  = zone_name + " LED " + std::to_string(i);
        // Counts from 0 again in each zone, unlike the LED's position in `leds`.
        l.value = i;
        leds.push_back(l);
    }
    zones.push_back(z);
    SetupColors();
}

void FakeRGBController::AddMode(const std::string& mode_name, uint32_t mode_flags, uint32_t color_mode)
{
    mode m;
    m.name       = mode_name;
    // The mode's own index: the first mode added gets 0, the second 1.
    m.value      = static_cast<int32_t>(modes.size());
    m.flags      = mode_flags;
    m.color_mode = color_mode;
    modes.push_back(m);
}

void FakeRGBController::Record(const char* hook, uint32_t arg)
{
    std::unique_lock<std::mutex> lock(calls_mutex);
    HookCall call{hook, arg, std::this_thread::get_id(), static_cast<long>(syscall(SYS_gettid)), active_mode, {}};
    for(const zone& z : zones)
    {
        call.zone_modes.push_back(z.active_mode);
    }
    calls.push_back(call);
    // Wakes WaitForCount before any blocking, so a held call is already counted.
    calls_cv.notify_all();
    if(block_hook == hook)
    {
        // Cleared so that one BlockNext holds one call only.
        block_hook.clear();
        blocked  = true;
        released = false;
        calls_cv.notify_all();
        // The wait gives up the mutex, so the test can still read Calls() and call Release().
        // After 30 seconds the hook goes on by itself, so a forgotten Release cannot hang the run.
        calls_cv.wait_for(lock, std::chrono::seconds(30), [this] { return released; });
        blocked = false;
    }
}

std::vector<FakeRGBController::HookCall> FakeRGBController::Calls()
{
    std::lock_guard<std::mutex> lock(calls_mutex);
    return calls;
}

std::vector<std::string> FakeRGBController::HookNames()
{
    std::vector<std::string> names;
    // Calls() locks and returns a copy; taking calls_mutex here as well would deadlock.
    for(const HookCall& c : Calls())
    {
        names.push_back(c.hook);
    }
    return names;
}

std::size_t FakeRGBController::Count(const std::string& hook)
{
    std::lock_guard<std::mutex> lock(calls_mutex);
    std::size_t n = 0;
    for(const HookCall& c : calls)
    {
        n += (c.hook == hook) ? 1 : 0;
    }
    return n;
}

void FakeRGBController::ClearCalls()
{
    std::lock_guard<std::mutex> lock(calls_mutex);
    calls.clear();
}

void FakeRGBController::BlockNext(const std::string& hook)
{
    std::lock_guard<std::mutex> lock(calls_mutex);
    block_hook = hook;
    // Drops an earlier Release, which would otherwise let the next held hook straight through.
    released   = false;
}

bool FakeRGBController::WaitUntilBlocked(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(calls_mutex);
    return calls_cv.wait_for(lock, timeout, [this] { return blocked; });
}

void FakeRGBController::Release()
{
    std::lock_guard<std::mutex> lock(calls_mutex);
    // Also cancels a BlockNext whose hook has not run yet.
    block_hook.clear();
    released = true;
    calls_cv.notify_all();
}

bool FakeRGBController::WaitForCount(const std::string& hook, std::size_t n, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(calls_mutex);
    // Counts from the last ClearCalls, so calls made before this wait count too. Returns false if
    // the timeout passes first.
    return calls_cv.wait_for(lock, timeout, [&]
    {
        std::size_t count = 0;
        for(const HookCall& c : calls)
        {
            count += (c.hook == hook) ? 1 : 0;
        }
        return count >= n;
    });
}

void UpdateEventRecorder::Callback(void* arg, uint32_t update_reason, RGBController* controller)
{
    // `arg` must be the recorder itself, and it must outlive the registration.
    UpdateEventRecorder* self = static_cast<UpdateEventRecorder*>(arg);
    std::lock_guard<std::mutex> lock(self->mutex);
    // Pushed together under the lock, so codes[i] and devices[i] describe the same event; Clear
    // empties both for the same reason.
    self->codes.push_back(update_reason);
    self->devices.push_back(controller);
}

std::vector<uint32_t> UpdateEventRecorder::Codes()
{
    std::lock_guard<std::mutex> lock(mutex);
    return codes;
}

std::size_t UpdateEventRecorder::Count(uint32_t code)
{
    std::lock_guard<std::mutex> lock(mutex);
    std::size_t n = 0;
    for(uint32_t c : codes)
    {
        n += (c == code) ? 1 : 0;
    }
    return n;
}

void UpdateEventRecorder::Clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    codes.clear();
    devices.clear();
}
