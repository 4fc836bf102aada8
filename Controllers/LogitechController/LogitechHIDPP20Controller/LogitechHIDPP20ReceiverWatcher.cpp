/*
 * Listens on receiver and bridge nodes for connection reports and either nudges the controller
 * already live there or has a new one built. Each watcher runs two threads: a reader that parses
 * reports, and a builder that takes queued indexes and runs the connect callback, so a slow build
 * does not hold up reading. Two shared registries, each with its own mutex, hold the live
 * controllers and the watchers. Watchers are destroyed outside the registry lock, because their
 * destructor waits for both threads.
 */
#include "LogitechHIDPP20ReceiverWatcher.h"

#include "LogitechHIDPP20Controller.h"

#include "Clock.h"
#include "LogManager.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace
{
using LiveKey = std::pair<std::string, uint8_t>;

// The controller pointers are not owned. A controller must be unregistered before it is destroyed,
// since reader threads call through these pointers while holding mtx.
struct LiveState
{
    std::mutex                                    mtx;
    std::map<LiveKey, LogitechHIDPP20Controller*> devices;
    LogitechHIDPP20ConnectCallback                callback;
};

LiveState& Live()
{
    static LiveState state;
    return state;
}

using WatcherPtr = std::unique_ptr<LogitechHIDPP20ReceiverWatcher>;

// The registry holds one watcher per node path. Dormant watchers that were replaced wait in
// retired until a prune or stop destroys them, and once enabled is false it stays so.
struct WatcherState
{
    std::mutex                        mtx;
    std::map<std::string, WatcherPtr> registry;
    std::vector<WatcherPtr>           retired;
    bool                              enabled = true;
};

WatcherState& Watchers()
{
    static WatcherState state;
    return state;
}

// Built after both registries and the log, so destroyed before them: the
// watchers stop while what their threads use still exists.
struct StopAtExit
{
    StopAtExit()
    {
        LogManager::Get();
        Live();
        Watchers();
    }
    ~StopAtExit() { StopLogitechHIDPP20ReceiverWatchers(); }
};
const StopAtExit stop_at_exit;

constexpr size_t REPORT_SIZE = 64;
}

LogitechHIDPP20ReceiverWatcher::LogitechHIDPP20ReceiverWatcher(const HIDPP20BuildTarget& target,
                                                               uint8_t bridge_index, uint8_t report_id,
                                                               bool addressed)
    : node_path(target.path), bridge_index(bridge_index), report_id(report_id), addressed(addressed),
      log_prefix("[Logitech receiver watcher @ " + target.path + "]")
{
}

// Must not run on either of the watcher's own threads, as a thread cannot join itself. It can
// block for a read timeout and for a callback still in progress.
LogitechHIDPP20ReceiverWatcher::~LogitechHIDPP20ReceiverWatcher()
{
    running = false;
    {
        // Taking the lock closes the gap between the builder's test of running and its wait; a
        // notify sent in that gap would be lost and the join would hang.
        std::lock_guard<std::mutex> lock(queue_mutex);
        queue_cv.notify_all();
    }
    if(reader_thread.joinable())
    {
        reader_thread.join();
    }
    if(builder_thread.joinable())
    {
        builder_thread.join();
    }
    if(handle)
    {
        // Closed after the joins, because the reader uses the handle until it ends.
        hid_close(handle);
    }
}

// Returns false with no thread started when the node cannot be opened.
bool LogitechHIDPP20ReceiverWatcher::Start()
{
    handle = hid_open_path(node_path.c_str());
    if(!handle)
    {
        return false;
    }
    // Both flags are set before the threads exist; a loop that found running still false would end
    // at once.
    running       = true;
    alive         = true;
    reader_thread = std::thread(&LogitechHIDPP20ReceiverWatcher::ReaderLoop, this);
    builder_thread = std::thread(&LogitechHIDPP20ReceiverWatcher::BuilderLoop, this);
    LOG_INFO("%s Watching for connection events", log_prefix.c_str());
    return true;
}

// An index already waiting is not added twice. One that the builder has taken out can be queued
// again while its build runs.
void LogitechHIDPP20ReceiverWatcher::QueueIndex(uint8_t device_index)
{
    std::lock_guard<std::mutex> lock(queue_mutex);
    if(std::find(index_queue.begin(), index_queue.end(), device_index) == index_queue.end())
    {
        index_queue.push_back(device_index);
    }
    queue_cv.notify_all();
}

void LogitechHIDPP20ReceiverWatcher::ReaderLoop()
{
    int failures = 0;
    while(running)
    {
        uint8_t   report[REPORT_SIZE] = {};
        const int r                   = hid_read_timeout(handle, report, sizeof(report), READ_TIMEOUT_MS);
        if(r < 0)
        {
            // Only failures in a row count, since a timeout or a report resets the counter. A
            // brief error therefore does not end the watcher.
            if(++failures >= FAILED_READS)
            {
                // Dormant before it says so: a prune that follows the line finds it.
                alive = false;
                LOG_DEBUG("%s Node is gone, going dormant", log_prefix.c_str());
                break;
            }
            Clock::SleepMs(RETRY_PAUSE_MS);
            continue;
        }
        failures = 0;
        if(r == 0)
        {
            // A timeout is normal and simply leads back to the test of running, which is how a
            // quiet node notices a stop.
            continue;
        }
        if(bridge_index == 0)
        {
            OnReceiverReport(report);
        }
        else
        {
            OnBridgeReport(report);
        }
    }
    // Also covers the exit through running. The flag speaks for the reader alone: the builder of a
    // dormant watcher stays until the destructor clears running.
    alive = false;
    std::lock_guard<std::mutex> lock(queue_mutex);
    queue_cv.notify_all();
}

// Handles HID++ short and long reports, with the device index in byte 1 and the notification type
// in byte 2. A disconnection is logged and changes nothing here.
void LogitechHIDPP20ReceiverWatcher::OnReceiverReport(const uint8_t* report)
{
    if(report[0] != 0x10 && report[0] != 0x11)
    {
        return;
    }
    const uint8_t index = report[1];
    if(report[2] == 0x40)
    {
        LOG_DEBUG("%s index=0x%02X disconnection notification", log_prefix.c_str(), index);
        return;
    }
    if(report[2] != 0x41)
    {
        return;
    }
    const uint8_t flags = report[4];
    // Bit 0x40 set means no link: flags 0x41 give link 0 and stop below, while 0x01 gives link 1.
    const bool    link  = (flags & 0x40) == 0;
    LOG_DEBUG("%s index=0x%02X connection notification flags=0x%02X link=%d", log_prefix.c_str(), index, flags,
              link ? 1 : 0);
    if(!link)
    {
        return;
    }
    bool nudged = false;
    {
        LiveState&                  live = Live();
        // Held during the call as well as the lookup, so the controller cannot be unregistered
        // between the two.
        std::lock_guard<std::mutex> lock(live.mtx);
        auto                        it = live.devices.find({node_path, index});
        if(it != live.devices.end())
        {
            it->second->SetPendingLinkEvent(1);
            nudged = true;
        }
    }
    if(nudged)
    {
        LOG_DEBUG("%s index=0x%02X nudged %+d", log_prefix.c_str(), index, 1);
        return;
    }
    QueueIndex(index);
}

void LogitechHIDPP20ReceiverWatcher::OnBridgeReport(const uint8_t* report)
{
    // An addressed report carries one extra byte, which shifts the later fields: the feature index
    // moves from byte 3 to 4 and the count from 6 to 7.
    const size_t  s     = addressed ? 1 : 0;
    const uint8_t fn_sw = report[4 + s];
    // The high nibble of fn_sw must be 0 and the low nibble must not be 7. So 0x00 passes, while
    // 0x07 and 0x10 are dropped.
    if(report[0] != report_id || report[3 + s] != bridge_index || (fn_sw >> 4) != 0 || (fn_sw & 0x0F) == 7)
    {
        return;
    }
    const int count = report[6 + s];
    LOG_DEBUG("%s Bridge ConnectionStateChanged: %d sub-device(s)", log_prefix.c_str(), count);
    bool node_live = false;
    {
        LiveState&                  live = Live();
        std::lock_guard<std::mutex> lock(live.mtx);
        for(auto& [key, controller] : live.devices)
        {
            if(key.first == node_path)
            {
                // The report gives a count and not which device changed, so each controller on
                // this node gets the same event: up for a nonzero count, down for zero.
                controller->SetPendingLinkEvent(count != 0 ? 1 : -1);
            }
        }
        // Only index 0xFF is checked, the one queued below, so a controller live under another
        // index does not prevent the build.
        node_live = live.devices.count({node_path, 0xFF}) != 0;
    }
    if(count != 0 && !node_live)
    {
        QueueIndex(0xFF);
    }
}

void LogitechHIDPP20ReceiverWatcher::BuilderLoop()
{
    while(running)
    {
        uint8_t index = 0;
        {
            std::unique_lock<std::mutex> lock(queue_mutex);
            queue_cv.wait(lock, [this] { return !index_queue.empty() || !running; });
            // Stopping wins over queued work, so indexes still waiting are dropped.
            if(!running)
            {
                return;
            }
            index = index_queue.front();
            index_queue.pop_front();
        }
        LogitechHIDPP20ConnectCallback callback;
        {
            LiveState&                  live = Live();
            std::lock_guard<std::mutex> lock(live.mtx);
            // Copied so that it can run with no lock held; a build may then register its
            // controller, which needs the same mutex.
            callback = live.callback;
        }
        // The index has already left the queue, so without a callback it is discarded and needs a
        // new report to return.
        if(!callback)
        {
            continue;
        }
        LOG_INFO("%s index=0x%02X connected, building it", log_prefix.c_str(), index);
        // The last argument lets a long build ask whether the watcher is stopping; the destructor
        // waits until the callback returns.
        callback(node_path, index, [this] { return !running; });
    }
}

// Does nothing once watching is disabled or while a live watcher serves the path. If the node
// fails to open, nothing is registered, so a later call can try again.
void StartLogitechHIDPP20ReceiverWatcher(const HIDPP20BuildTarget& target, uint8_t bridge_index, uint8_t report_id,
                                         bool addressed)
{
    WatcherState&               state = Watchers();
    std::lock_guard<std::mutex> lock(state.mtx);
    if(!state.enabled)
    {
        return;
    }
    auto it = state.registry.find(target.path);
    if(it != state.registry.end())
    {
        if(it->second->IsAlive())
        {
            return;
        }
        // Set aside and not destroyed here, because joining under this lock would deadlock if the
        // old builder's callback were waiting for it.
        state.retired.push_back(std::move(it->second));
        state.registry.erase(it);
    }
    auto watcher = std::make_unique<LogitechHIDPP20ReceiverWatcher>(target, bridge_index, report_id, addressed);
    if(watcher->Start())
    {
        state.registry[target.path] = std::move(watcher);
    }
}

// Must not be called from a connect callback, since the watcher running it may be dormant and
// would then join its own thread.
void PruneLogitechHIDPP20ReceiverWatchers()
{
    std::vector<WatcherPtr> doomed;
    {
        WatcherState&               state = Watchers();
        std::lock_guard<std::mutex> lock(state.mtx);
        doomed.swap(state.retired);
        for(auto it = state.registry.begin(); it != state.registry.end();)
        {
            if(it->second->IsAlive())
            {
                ++it;
                continue;
            }
            doomed.push_back(std::move(it->second));
            it = state.registry.erase(it);
        }
    }
    // The joins happen here, after the lock is released, so other callers are not held up by a
    // build that is finishing.
    doomed.clear();
}

void StopLogitechHIDPP20ReceiverWatchers()
{
    std::vector<WatcherPtr> doomed;
    {
        WatcherState&               state = Watchers();
        std::lock_guard<std::mutex> lock(state.mtx);
        // Start tests this flag under the same lock, so no watcher can be added after the registry
        // is emptied.
        state.enabled = false;
        doomed.swap(state.retired);
        for(auto& [path, watcher] : state.registry)
        {
            doomed.push_back(std::move(watcher));
        }
        state.registry.clear();
    }
    doomed.clear();
}

bool IsLogitechHIDPP20WatchingEnabled()
{
    WatcherState&               state = Watchers();
    std::lock_guard<std::mutex> lock(state.mtx);
    return state.enabled;
}

void RegisterLogitechHIDPP20LiveDevice(const std::string& node_path, uint8_t device_index,
                                       LogitechHIDPP20Controller* controller)
{
    LiveState&                  live = Live();
    std::lock_guard<std::mutex> lock(live.mtx);
    // A second registration for the same path and index replaces the first.
    live.devices[{node_path, device_index}] = controller;
}

// Matches by pointer, not by key, so it removes each entry of this controller and leaves a newer
// controller that took over its key.
void UnregisterLogitechHIDPP20LiveDevice(LogitechHIDPP20Controller* controller)
{
    LiveState&                  live = Live();
    std::lock_guard<std::mutex> lock(live.mtx);
    for(auto it = live.devices.begin(); it != live.devices.end();)
    {
        it = it->second == controller ? live.devices.erase(it) : std::next(it);
    }
}

// The answer holds only for the moment of the call, as the lock is released on return.
bool IsLogitechHIDPP20DeviceLive(const std::string& node_path, uint8_t device_index)
{
    LiveState&                  live = Live();
    std::lock_guard<std::mutex> lock(live.mtx);
    return live.devices.count({node_path, device_index}) != 0;
}

// A builder that has already copied the previous callback still finishes with that one.
void SetLogitechHIDPP20ConnectCallback(LogitechHIDPP20ConnectCallback callback)
{
    LiveState&                  live = Live();
    std::lock_guard<std::mutex> lock(live.mtx);
    live.callback = std::move(callback);
}
