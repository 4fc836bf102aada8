// Hot-plug and report descriptors for the packaged hidapi's hidraw back end:
// a udev monitor on "hidraw" on its own thread, and the sysfs copy of each
// node's report descriptor. Linked only into the program; the tests link the
// fake hidapi, which defines the same functions.
#include "hid/HidDeviceRecord.h"
#include "hid/HidHotplugHub.h"
#include "hid/HidrawPaths.h"
#include "hid/hidapi_hotplug.h"

#include "Clock.h"
#include "LogManager.h"

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

namespace
{
// How often the monitor thread looks at its stop flag when it has no wake
// descriptor; with one, the stop wakes its wait at once.
const int MONITOR_POLL_MS = 100;
// A node reported by udev is normally listed by hid_enumerate at once; allow
// a few short retries before the arrival is given up.
const int ENUMERATE_RETRIES        = 3;
const int ENUMERATE_RETRY_DELAY_MS = 50;

std::vector<HidDeviceRecord> EnumerateAll()
{
    hid_device_info*             list = hid_enumerate(0, 0);
    std::vector<HidDeviceRecord> out  = HidRecordsFromList(list);
    hid_free_enumeration(list);
    return out;
}

std::vector<HidDeviceRecord> EnumeratePath(const std::string& path)
{
    hid_device_info*             list = hid_enumerate(0, 0);
    std::vector<HidDeviceRecord> out  = HidRecordsForPath(list, path);
    hid_free_enumeration(list);
    return out;
}

class UdevMonitor
{
public:
    explicit UdevMonitor(HidHotplugHub& hub) : hub(hub) {}
    ~UdevMonitor() { Shutdown(); }

    // Without a monitor (no udev, no netlink) the devices present at start are
    // still listed, so registration reports them; later changes are missed.
    bool EnsureStarted()
    {
        std::lock_guard<std::mutex> lock(start_mutex);
        if(started)
        {
            return true;
        }
        if(shut_down)
        {
            return false;
        }
        started = true;
        if(!Open())
        {
            Close();
            hub.AddPresent(EnumerateAll());
            return true;
        }
        // Receiving is enabled before the enumeration, so a node that comes in
        // between is either listed or seen as an add event (the hub drops an
        // add of a path it knows).
        hub.AddPresent(EnumerateAll());
        stop    = false;
        wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        thread  = std::thread(&UdevMonitor::Run, this);
        return true;
    }

    // At exit. The join happens outside the start lock: a callback still
    // running on the monitor thread may register another one.
    void Shutdown()
    {
        std::thread running;
        {
            std::lock_guard<std::mutex> lock(start_mutex);
            shut_down = true;
            stop      = true;
            running   = std::move(thread);
            if(wake_fd >= 0)
            {
                const uint64_t one = 1;
                ssize_t ignored    = write(wake_fd, &one, sizeof(one));
                (void)ignored;
            }
        }
        if(running.joinable())
        {
            running.join();
        }
        std::lock_guard<std::mutex> lock(start_mutex);
        Close();
    }

private:
    bool Open()
    {
        udev_ctx = udev_new();
        if(!udev_ctx)
        {
            LOG_ERROR("[HID] udev_new failed: devices plugged in later will not be seen");
            return false;
        }
        monitor = udev_monitor_new_from_netlink(udev_ctx, "udev");
        if(!monitor || udev_monitor_filter_add_match_subsystem_devtype(monitor, "hidraw", nullptr) < 0
           || udev_monitor_enable_receiving(monitor) < 0)
        {
            LOG_ERROR("[HID] Cannot monitor hidraw nodes: devices plugged in later will not be seen");
            return false;
        }
        return true;
    }

    void Close()
    {
        if(wake_fd >= 0)
        {
            close(wake_fd);
            wake_fd = -1;
        }
        if(monitor)
        {
            udev_monitor_unref(monitor);
            monitor = nullptr;
        }
        if(udev_ctx)
        {
            udev_unref(udev_ctx);
            udev_ctx = nullptr;
        }
    }

    void Run()
    {
        pollfd fds[2] = {{udev_monitor_get_fd(monitor), POLLIN, 0}, {wake_fd, POLLIN, 0}};
        const nfds_t count   = wake_fd >= 0 ? 2 : 1;
        const int    timeout = wake_fd >= 0 ? -1 : MONITOR_POLL_MS;
        while(!stop)
        {
            fds[0].revents = fds[1].revents = 0;
            int n = poll(fds, count, timeout);
            if(n <= 0 || !(fds[0].revents & POLLIN))
            {
                continue;
            }
            udev_device* dev = udev_monitor_receive_device(monitor);
            if(dev)
            {
                Handle(dev);
                udev_device_unref(dev);
            }
        }
    }

    void Handle(udev_device* dev)
    {
        const char* action  = udev_device_get_action(dev);
        const char* devnode = udev_device_get_devnode(dev);
        if(!action || !devnode || !HidrawNodeName(devnode))
        {
            return;
        }
        if(strcmp(action, "add") == 0)
        {
            Arrive(devnode);
        }
        else if(strcmp(action, "remove") == 0)
        {
            hub.Left(devnode);
        }
    }

    void Arrive(const std::string& devnode)
    {
        for(int attempt = 0; attempt <= ENUMERATE_RETRIES && !stop; attempt++)
        {
            if(attempt > 0)
            {
                Clock::SleepMs(ENUMERATE_RETRY_DELAY_MS);
            }
            std::vector<HidDeviceRecord> records = EnumeratePath(devnode);
            if(!records.empty())
            {
                hub.Arrived(records);
                return;
            }
        }
        LOG_WARNING("[HID] %s appeared but is not listed by hidapi; ignored", devnode.c_str());
    }

    HidHotplugHub&    hub;
    std::mutex        start_mutex;
    std::thread       thread;
    std::atomic<bool> stop{false};
    bool              started   = false;
    bool              shut_down = false;
    // Written by Shutdown to end the monitor thread's wait; -1 without one.
    int               wake_fd  = -1;
    udev*             udev_ctx = nullptr;
    udev_monitor*     monitor  = nullptr;
};

// The hub is declared first so that it outlives the monitor thread at exit.
struct Backend
{
    HidHotplugHub hub;
    UdevMonitor   monitor{hub};
};

Backend& GetBackend()
{
    static Backend backend;
    return backend;
}
}

extern "C" {

int HID_API_EXPORT HID_API_CALL hid_hotplug_register_callback(unsigned short               vendor_id,
                                                              unsigned short               product_id,
                                                              int                          events,
                                                              int                          flags,
                                                              hid_hotplug_callback_fn      callback,
                                                              void*                        user_data,
                                                              hid_hotplug_callback_handle* handle)
{
    Backend& b = GetBackend();
    if(!b.monitor.EnsureStarted())
    {
        return -1;
    }
    return b.hub.Register(vendor_id, product_id, events, flags, callback, user_data, handle);
}

int HID_API_EXPORT HID_API_CALL hid_hotplug_deregister_callback(hid_hotplug_callback_handle callback_handle)
{
    return GetBackend().hub.Deregister(callback_handle);
}

int HID_API_EXPORT HID_API_CALL hid_get_report_descriptor(hid_device* dev, unsigned char* buf, size_t buf_size)
{
    if(!dev || !buf || buf_size == 0)
    {
        return -1;
    }
    hid_device_info* info = hid_get_device_info(dev);
    if(!info || !info->path)
    {
        return -1;
    }
    std::optional<std::string> file = HidrawDescriptorPath(info->path);
    if(!file)
    {
        return -1;
    }
    return HidReadDescriptorFile(*file, buf, buf_size);
}
}
