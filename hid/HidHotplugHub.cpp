/*
 * Keeps the registered callbacks and the records of present devices, and turns back-end reports
 * into callback calls. Register, Arrived and Left hold delivery_mutex for the whole of a delivery,
 * so one finishes before the next starts. state_mutex guards the entry list, the known records and
 * each entry's removed and running_on; it is taken after delivery_mutex where both are needed, and
 * released before a callback runs. Deliver and Register both call through RunOne, whose running_on
 * mark is what Deregister waits on.
 */
#include "HidHotplugHub.h"

#include "LogManager.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace
{
const int KNOWN_EVENTS = HID_API_HOTPLUG_EVENT_DEVICE_ARRIVED | HID_API_HOTPLUG_EVENT_DEVICE_LEFT;
const int KNOWN_FLAGS  = HID_API_HOTPLUG_ENUMERATE;

// How long deregistration waits for the callback running on another thread.
// Real time on purpose: this wait guards the caller's user data, not protocol
// timing, so a test clock must not cut it short. Detectors run inside arrival
// callbacks and may talk to a device for several seconds.
const auto DEREGISTER_WAIT = std::chrono::seconds(60);
}

HidHotplugHub::~HidHotplugHub()
{
    Clear();
}

// An id of 0 in the entry is a wildcard: vendor 0x1234 with product 0 takes every product of that
// vendor.
bool HidHotplugHub::Matches(const Entry& e, const HidDeviceRecord& r, int event)
{
    return (e.events & event) && (e.vendor_id == 0 || e.vendor_id == r.vendor_id)
           && (e.product_id == 0 || e.product_id == r.product_id);
}

// Call with state_mutex held. The counter goes from INT_MAX back to 1, so handles stay positive.
// After a wrap a number may still be in use and is passed over: with 1 and 2 registered, the
// result is 3.
hid_hotplug_callback_handle HidHotplugHub::NextHandleLocked()
{
    for(;;)
    {
        hid_hotplug_callback_handle h = next_handle;
        next_handle = (next_handle == INT_MAX) ? 1 : next_handle + 1;
        bool in_use = std::any_of(entries.begin(), entries.end(), [h](const EntryPtr& e) { return e->handle == h; });
        if(!in_use)
        {
            return h;
        }
    }
}

int HidHotplugHub::Register(unsigned short               vendor_id,
                            unsigned short               product_id,
                            int                          events,
                            int                          flags,
                            hid_hotplug_callback_fn      callback,
                            void*                        user_data,
                            hid_hotplug_callback_handle* handle)
{
    if(!callback || (events & KNOWN_EVENTS) == 0 || (events & ~KNOWN_EVENTS) || (flags & ~KNOWN_FLAGS))
    {
        return -1;
    }

    EntryPtr e    = std::make_shared<Entry>();
    e->vendor_id  = vendor_id;
    e->product_id = product_id;
    e->events     = events;
    e->callback   = callback;
    e->user_data  = user_data;

    // Holding the delivery lock keeps back-end events out until the present
    // devices have been reported, so none is seen twice or missed.
    std::lock_guard<std::recursive_mutex> delivery(delivery_mutex);
    std::vector<HidDeviceRecord>          present;
    {
        std::lock_guard<std::mutex> lock(state_mutex);
        e->handle = NextHandleLocked();
        entries.push_back(e);
        // known is copied so that the callbacks below can run without state_mutex, which they need
        // free to register or deregister.
        if(flags & HID_API_HOTPLUG_ENUMERATE)
        {
            present = known;
        }
    }
    if(handle)
    {
        *handle = e->handle;
    }
    for(const HidDeviceRecord& r : present)
    {
        // An entry that asks for removals only matches nothing here. When RunOne returns false the
        // entry is deregistered, so the remaining devices are skipped.
        if(Matches(*e, r, HID_API_HOTPLUG_EVENT_DEVICE_ARRIVED) && !RunOne(e, r, HID_API_HOTPLUG_EVENT_DEVICE_ARRIVED))
        {
            break;
        }
    }
    return 0;
}

void HidHotplugHub::RemoveLocked(const EntryPtr& e)
{
    // The flag outlasts the list entry: a Deliver that copied the list earlier still holds this
    // entry, and RunOne checks the flag before calling it.
    e->removed = true;
    entries.remove(e);
}

// Takes state_mutex but not delivery_mutex, so another thread can deregister in the middle of a
// delivery and waits for this entry's callback alone, not for the rest of the round.
int HidHotplugHub::Deregister(hid_hotplug_callback_handle handle)
{
    std::unique_lock<std::mutex> lock(state_mutex);
    auto it = std::find_if(entries.begin(), entries.end(), [handle](const EntryPtr& e) { return e->handle == handle; });
    if(it == entries.end())
    {
        return -1;
    }
    // A copy of the pointer: removal destroys the list's own, and the wait below still reads the
    // entry.
    EntryPtr e = *it;
    RemoveLocked(e);

    // From inside its own callback there is nothing to wait for.
    std::thread::id self = std::this_thread::get_id();
    bool done = state_cv.wait_for(lock, DEREGISTER_WAIT, [&] {
        return e->running_on == std::thread::id() || e->running_on == self;
    });
    if(!done)
    {
        LOG_ERROR("[HID] Hot-plug callback %d still running after %lld s; deregistered anyway", handle,
                  static_cast<long long>(DEREGISTER_WAIT.count()));
    }
    return 0;
}

bool HidHotplugHub::RunOne(const EntryPtr& e, const HidDeviceRecord& r, hid_hotplug_event event)
{
    {
        // Checking removed and setting running_on under one lock leaves no gap: Deregister either
        // prevents the call or sees it running and waits.
        std::lock_guard<std::mutex> lock(state_mutex);
        if(e->removed)
        {
            return false;
        }
        e->running_on = std::this_thread::get_id();
    }

    hid_device_info info   = r.View();
    int             result = 0;
    try
    {
        result = e->callback(e->handle, &info, event, e->user_data);
    }
    catch(...)
    {
        // The callback is C; an exception must not unwind into the back end's thread.
        LOG_ERROR("[HID] Hot-plug callback %d threw for %s", e->handle, r.path.c_str());
    }

    bool alive;
    {
        std::lock_guard<std::mutex> lock(state_mutex);
        e->running_on = std::thread::id();
        if(result != 0 && !e->removed)
        {
            RemoveLocked(e);
        }
        alive = !e->removed;
    }
    state_cv.notify_all();
    return alive;
}

void HidHotplugHub::Deliver(const std::vector<HidDeviceRecord>& records, hid_hotplug_event event)
{
    // Works on a copy of the list because callbacks may change it. An entry added by a callback is
    // not called in this round; with HID_API_HOTPLUG_ENUMERATE it gets the present devices from
    // Register instead.
    std::vector<EntryPtr> targets;
    {
        std::lock_guard<std::mutex> lock(state_mutex);
        targets.assign(entries.begin(), entries.end());
    }
    for(const HidDeviceRecord& r : records)
    {
        for(const EntryPtr& e : targets)
        {
            if(Matches(*e, r, event))
            {
                RunOne(e, r, event);
            }
        }
    }
}

bool HidHotplugHub::KnownLocked(const std::string& path) const
{
    return std::any_of(known.begin(), known.end(), [&](const HidDeviceRecord& r) { return r.path == path; });
}

void HidHotplugHub::AddPresent(const std::vector<HidDeviceRecord>& records)
{
    std::lock_guard<std::mutex> lock(state_mutex);
    known.insert(known.end(), records.begin(), records.end());
}

void HidHotplugHub::Arrived(const std::vector<HidDeviceRecord>& records)
{
    if(records.empty())
    {
        return;
    }
    std::lock_guard<std::recursive_mutex> delivery(delivery_mutex);
    {
        std::lock_guard<std::mutex> lock(state_mutex);
        if(KnownLocked(records.front().path))
        {
            return;
        }
        // Stored before delivery, so a registration made inside a callback finds the new device
        // when it enumerates.
        known.insert(known.end(), records.begin(), records.end());
    }
    Deliver(records, HID_API_HOTPLUG_EVENT_DEVICE_ARRIVED);
}

void HidHotplugHub::Left(const std::string& path)
{
    std::lock_guard<std::recursive_mutex> delivery(delivery_mutex);
    std::vector<HidDeviceRecord>          gone;
    {
        std::lock_guard<std::mutex> lock(state_mutex);
        // Keeps the order of the rest: with paths A, B, B, C and B leaving, known becomes A, C and
        // gone holds both B records. An unknown path leaves gone empty, and nothing is delivered.
        auto split = std::stable_partition(known.begin(), known.end(), [&](const HidDeviceRecord& r) { return r.path != path; });
        gone.assign(std::make_move_iterator(split), std::make_move_iterator(known.end()));
        known.erase(split, known.end());
    }
    Deliver(gone, HID_API_HOTPLUG_EVENT_DEVICE_LEFT);
}

bool HidHotplugHub::IsKnown(const std::string& path)
{
    std::lock_guard<std::mutex> lock(state_mutex);
    return KnownLocked(path);
}

size_t HidHotplugHub::CallbackCount()
{
    std::lock_guard<std::mutex> lock(state_mutex);
    return entries.size();
}

void HidHotplugHub::Clear()
{
    // Handles are collected first because Deregister changes the list and locks state_mutex, which
    // is not recursive.
    std::vector<hid_hotplug_callback_handle> handles;
    {
        std::lock_guard<std::mutex> lock(state_mutex);
        for(const EntryPtr& e : entries)
        {
            handles.push_back(e->handle);
        }
    }
    for(hid_hotplug_callback_handle h : handles)
    {
        Deregister(h);
    }
    std::lock_guard<std::mutex> lock(state_mutex);
    known.clear();
}
