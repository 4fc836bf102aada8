#pragma once

#include "HidDeviceRecord.h"
#include "hidapi_hotplug.h"

#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The callback list and the set of present devices behind the hot-plug calls
// of hidapi_hotplug.h. A back end (the udev monitor, or the fake hidapi in the
// tests) reports nodes arriving and leaving from its own thread; the hub keeps
// the last known records of every node and calls the registered callbacks.
//
// Events are delivered one at a time: an arrival or removal, or the
// enumeration of a new registration, runs all its callbacks before the next
// starts, so every callback sees each present device exactly once as an
// arrival. Callbacks run with no hub lock held except the delivery lock, which
// is recursive: they may register and deregister callbacks. A registration
// stores its handle before it enumerates; deregistered from another thread
// meanwhile, the enumeration ends at its next device.
class HidHotplugHub
{
public:
    HidHotplugHub() = default;
    ~HidHotplugHub();
    HidHotplugHub(const HidHotplugHub&)            = delete;
    HidHotplugHub& operator=(const HidHotplugHub&) = delete;

    int  Register(unsigned short               vendor_id,
                  unsigned short               product_id,
                  int                          events,
                  int                          flags,
                  hid_hotplug_callback_fn      callback,
                  void*                        user_data,
                  hid_hotplug_callback_handle* handle);
    int  Deregister(hid_hotplug_callback_handle handle);

    // Records devices that are present without telling anyone (the back
    // end's enumeration at start).
    void AddPresent(const std::vector<HidDeviceRecord>& records);
    // A node arrived: remembers its records (all of one path) and reports each
    // of them. A path that is already known is ignored.
    void Arrived(const std::vector<HidDeviceRecord>& records);
    // A node left: reports its last known records and forgets them.
    void Left(const std::string& path);

    bool   IsKnown(const std::string& path);
    size_t CallbackCount();
    // Deregisters every callback and forgets every device.
    void   Clear();

private:
    struct Entry
    {
        hid_hotplug_callback_handle handle = 0;
        unsigned short              vendor_id  = 0;
        unsigned short              product_id = 0;
        int                         events     = 0;
        hid_hotplug_callback_fn     callback   = nullptr;
        void*                       user_data  = nullptr;
        bool                        removed    = false;
        std::thread::id             running_on;
    };
    typedef std::shared_ptr<Entry> EntryPtr;

    static bool Matches(const Entry& e, const HidDeviceRecord& r, int event);
    void        Deliver(const std::vector<HidDeviceRecord>& records, hid_hotplug_event event);
    // Returns false when the entry is (now) deregistered.
    bool        RunOne(const EntryPtr& e, const HidDeviceRecord& r, hid_hotplug_event event);
    void        RemoveLocked(const EntryPtr& e);
    bool        KnownLocked(const std::string& path) const;
    hid_hotplug_callback_handle NextHandleLocked();

    std::recursive_mutex          delivery_mutex;
    std::mutex                    state_mutex;
    std::condition_variable       state_cv;
    std::list<EntryPtr>           entries;
    std::vector<HidDeviceRecord>  known;
    hid_hotplug_callback_handle   next_handle = 1;
};
