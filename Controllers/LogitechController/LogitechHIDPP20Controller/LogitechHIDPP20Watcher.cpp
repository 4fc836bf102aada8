/*
 * Runs the background side of a device: one thread reads every incoming HID report and sorts it,
 * while the other runs PowerManagerLoop. Notifications become pending flags and replies go into
 * answer_queue, from which ReadQueued takes them, so the reading thread has to outlive any thread
 * that still waits for a reply. Reconnect claims the device again and, when the stored feature map
 * is rejected, has Rediscover build a new one. Changes to `info` are staged by RebuildInfo and
 * published in one step under info_mutex.
 */
#include "LogitechHIDPP20Controller.h"

#include "Clock.h"
#include "LogManager.h"

#include <algorithm>
#include <cstring>

namespace
{
// Requests carry this value in the low four bits of the function byte, and the reply repeats it;
// that is how replies are told from notifications.
constexpr uint8_t SOFTWARE_ID           = 0x07;
constexpr uint8_t ERROR_INDEX           = 0xFF;
constexpr uint8_t ERR_INVALID_FEATURE   = 0x06;
constexpr uint8_t ERR_INVALID_FUNCTION  = 0x07;
constexpr int     WATCH_READ_MS         = 50;
constexpr int     READ_ERROR_PAUSE_MS   = 100;
constexpr size_t  MAX_ADOPTED_NAME      = 64;
constexpr int     POWER_STATE_ACTIVE    = 0;
}

// Returns true when the time ran out with `running` still set, and false once it is cleared.
// Whoever clears the flag must also notify pause_cv, or the wait lasts its full length.
bool LogitechHIDPP20Controller::PauseWhile(const std::atomic<bool>& running, int ms)
{
    std::unique_lock<std::mutex> lock(pause_mutex);
    return !Clock::WaitFor(pause_cv, lock, std::chrono::milliseconds(ms), [&] { return !running.load(); });
}

// Runs `steps` against a private copy reached through `building`, so readers keep seeing the old
// `info` until the copy is moved in. rebuild_mutex is not recursive: `steps` must not call
// RebuildInfo or AdoptDeviceName.
void LogitechHIDPP20Controller::RebuildInfo(const std::function<void()>& steps, bool rediscover)
{
    std::lock_guard<std::mutex> rebuild(rebuild_mutex);
    if(rediscover)
    {
        rediscovering = true;
    }
    // Only this thread writes `info`, so it reads it without the lock.
    HIDPP20DeviceInfo staged = info;
    building                 = &staged;
    // If `steps` throws, the destructor points `building` back at `info`; otherwise it would keep
    // the address of a local that no longer exists.
    struct Restore
    {
        HIDPP20DeviceInfo*& target;
        HIDPP20DeviceInfo*  home;
        ~Restore() { target = home; }
    } restore{building, &info};
    steps();
    building = &info;
    {
        // The exclusive lock covers just the move, not the slow device queries in `steps`, so
        // readers are held up briefly and see either the old data or the new, never a mixture.
        std::unique_lock<std::shared_mutex> lock(info_mutex);
        info = std::move(staged);
    }
    if(rediscover)
    {
        rediscovering = false;
    }
}

void LogitechHIDPP20Controller::StartEventWatcher()
{
    if(event_watcher_running)
    {
        return;
    }
    pending_link_event    = 0;
    // Each flag is set before its thread is created, because EventWatcherLoop tests its flag first
    // and would end at once if it were still false.
    event_watcher_running = true;
    watcher_thread        = std::thread(&LogitechHIDPP20Controller::EventWatcherLoop, this);
    power_thread_running  = true;
    power_thread          = std::thread(&LogitechHIDPP20Controller::PowerManagerLoop, this);
    LOG_DEBUG("%s Event watcher started", log_prefix.c_str());
}

// Does nothing without an RGB feature and power functions, or when the watcher already runs.
// DeviceUpdateMode calls this each time Direct is applied, so repeated calls must not start more
// threads.
void LogitechHIDPP20Controller::StartPowerManager()
{
    const PowerFeature pf = ReadPowerFeature();
    if(pf.rgb_index == 0 || !pf.has_power_functions || event_watcher_running)
    {
        return;
    }
    SaveInfoSnapshot();
    {
        // The claim on the adapter's thread reads the timers under this lock.
        std::lock_guard<std::recursive_mutex> lock(call_mutex);
        ReadFirmwareTimers();
    }
    // The frame writer may already read `info`: the ramp setting is published whole.
    RebuildInfo([this] { ReadSleepRampConfig(); }, false);
    ReadProfileSector();
    {
        std::lock_guard<std::mutex> lock(IdleSettingsMutex());
        LoadIdleSettings(GetIdleSettings());
    }
    QueryExternalPower();
    ApplyIdleSettings();
    last_settings_check = Clock::Now();
    last_power_query    = last_settings_check;
    power_status_stale  = false;
    {
        std::lock_guard<std::mutex> lock(power_mutex);
        power_state = POWER_STATE_ACTIVE;
    }
    // Activity events store a byte, 0 to 255, so -1 cannot be mistaken for one and means that none
    // is waiting.
    pending_activity = -1;
    // Read before the threads start: the power manager thread rewrites them.
    const unsigned idle_s  = idle_timeout_s;
    const unsigned sleep_s = sleep_timeout_s;
    event_watcher_running  = true;
    watcher_thread         = std::thread(&LogitechHIDPP20Controller::EventWatcherLoop, this);
    power_thread_running   = true;
    power_thread           = std::thread(&LogitechHIDPP20Controller::PowerManagerLoop, this);
    LOG_DEBUG("%s Power manager started (idle=%us sleep=%us)", log_prefix.c_str(), idle_s, sleep_s);
}

// Stops the threads in a fixed order: the power manager first, while the watcher can still deliver
// its replies, then the watcher. Joining the watcher first could leave the power manager waiting
// for replies that nobody reads.
void LogitechHIDPP20Controller::StopPowerManager()
{
    if(!event_watcher_running && !power_thread_running)
    {
        return;
    }
    power_thread_running = false;
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
    }
    queue_cv.notify_all();
    {
        std::lock_guard<std::mutex> lock(pause_mutex);
    }
    pause_cv.notify_all();
    if(power_thread.joinable())
    {
        power_thread.join();
    }
    // Until here the power manager thread's requests were still answered through the queue.
    event_watcher_running = false;
    {
        // The empty critical section prevents a lost wake-up. PauseWhile may have just seen the
        // flag set and be about to sleep; taking its mutex here delays the notification until that
        // wait has really begun.
        std::lock_guard<std::mutex> lock(pause_mutex);
    }
    pause_cv.notify_all();
    if(watcher_thread.joinable())
    {
        watcher_thread.join();
    }
    // Both threads have ended by now, so nothing else would bring the device back from a
    // non-active power state.
    if(power_state != POWER_STATE_ACTIVE)
    {
        Wake();
    }
    LOG_DEBUG("%s Power manager stopped", log_prefix.c_str());
}

// Sorts each report by its first two bytes. For example, function byte 0x17 ends in 7 and is a
// reply, which is queued; 0x10 ends in 0 and is a notification of function 1, which on the RGB
// index means activity. Notifications that match no branch are dropped.
void LogitechHIDPP20Controller::EventWatcherLoop()
{
    while(event_watcher_running)
    {
        uint8_t   f       = 0;
        uint8_t   c       = 0;
        uint8_t   d[60]   = {};
        // The short read timeout also bounds how long a cleared event_watcher_running can go
        // unnoticed on a quiet device.
        const int read    = framing == 1 ? ReadCenturionDirect(&f, &c, d, sizeof(d), WATCH_READ_MS)
                                         : ReadStandardDirect(&f, &c, d, sizeof(d), WATCH_READ_MS);
        if(read < 0)
        {
            // exchange returns the previous state, so a lasting failure is logged once and not on
            // every pass.
            if(online.exchange(false))
            {
                LOG_DEBUG("%s HID read error: device removed", log_prefix.c_str());
            }
            PauseWhile(event_watcher_running, READ_ERROR_PAUSE_MS);
            continue;
        }
        if(read == 0)
        {
            continue;
        }
        uint8_t rgb_index       = 0;
        uint8_t wireless_status = 0;
        {
            // The indices are looked up again for each report because a rediscovery can change
            // them while this loop runs.
            auto lock = ReadInfo();
            rgb_index = info.rgb_index;
            auto it   = info.features.find(0x1D4B);
            if(it != info.features.end())
            {
                wireless_status = it->second.index;
            }
        }
        const uint8_t battery  = battery_feature_index;
        const bool    event    = (c & 0x0F) != SOFTWARE_ID;
        const uint8_t function = c >> 4;
        // Index 0 stands for an absent feature. Without the zero test, a report from feature index
        // 0 would match a feature the device does not have.
        if(event && rgb_index != 0 && f == rgb_index && function == 1)
        {
            pending_activity = d[0];
        }
        else if(event && wireless_status != 0 && f == wireless_status && function == 0)
        {
            LOG_DEBUG("%s WirelessStatus event: reconnect=%d config_needed=%d", log_prefix.c_str(), d[0], d[1]);
            pending_link_event = 1;
        }
        else if(event && battery != 0 && f == battery)
        {
            // Just marks the status as stale. A query made from here would wait for a reply that
            // this same thread has to read.
            power_status_stale = true;
        }
        else if(f == ERROR_INDEX || !event)
        {
            // Error reports are recognised by their index 0xFF, whatever their function byte
            // holds, so a failed request also reaches its waiting caller.
            QueuedAnswer answer{};
            answer.report[0] = f;
            answer.report[1] = c;
            memcpy(answer.report + 2, d, sizeof(d));
            answer.result = read;
            {
                std::lock_guard<std::mutex> lock(queue_mutex);
                answer_queue.push_back(answer);
            }
            queue_cv.notify_all();
        }
    }
}

// Takes the oldest queued reply, or returns 0 on timeout or stop. The queue is checked before the
// clock, so a waiting reply is delivered even with a zero timeout; a negative timeout counts as
// zero.
int LogitechHIDPP20Controller::ReadQueued(uint8_t* feature_index, uint8_t* function, uint8_t* data, size_t length,
                                          int timeout_ms)
{
    std::unique_lock<std::mutex> lock(queue_mutex);
    const Clock::time_point      deadline = Clock::Now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
    while(answer_queue.empty())
    {
        const Clock::time_point now = Clock::Now();
        if(now >= deadline)
        {
            return 0;
        }
        // Whole milliseconds, rounded up.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        // A remainder of 0.4 ms becomes 1 ms. Rounded down it would be a zero wait, and the loop
        // would spin until the deadline.
        Clock::WaitFor(queue_cv, lock, left,
                       [&] { return !answer_queue.empty() || !event_watcher_running || stopping; });
        if(answer_queue.empty() && (!event_watcher_running || stopping))
        {
            return 0;
        }
    }
    const QueuedAnswer answer = answer_queue.front();
    answer_queue.pop_front();
    if(feature_index)
    {
        *feature_index = answer.report[0];
    }
    if(function)
    {
        *function = answer.report[1];
    }
    if(data)
    {
        // Copies up to 60 bytes whatever the size of the report; the tail of a short one is zero,
        // since the watcher clears its buffer before each read. `data` must have room for `length`
        // bytes.
        memcpy(data, answer.report + 2, std::min<size_t>(length, 60));
    }
    return answer.result;
}

void LogitechHIDPP20Controller::Reconnect()
{
    LOG_DEBUG("%s Reconnecting device", log_prefix.c_str());
    FlushInput();
    // Remembered before `online` is set again, because the last step depends on whether the device
    // had really been lost.
    const bool was_offline = !online;
    if(was_offline)
    {
        online       = true;
        failed_calls = 0;
        std::lock_guard<std::mutex> lock(power_mutex);
        brightness_percent = 100;
        power_state        = POWER_STATE_ACTIVE;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(call_mutex);
        // Cleared first so that the code read after the claim comes from that claim and not from
        // an older call.
        last_error = 0;
    }
    ClaimSWControlWithRetries("reconnect", true);
    uint8_t code;
    {
        std::lock_guard<std::recursive_mutex> lock(call_mutex);
        code = last_error;
    }
    // These two errors mean that the known feature indices no longer fit the device. The map is
    // dropped and rebuilt once, then the claim is repeated; other errors leave the map alone.
    if(code == ERR_INVALID_FEATURE || code == ERR_INVALID_FUNCTION)
    {
        const std::string key = BuildNodeKey();
        LOG_WARNING("%s Feature map for %s rejected (err 0x%02X), rediscovering", log_prefix.c_str(), key.c_str(),
                    code);
        info_cache.erase(key);
        Rediscover();
        {
            std::lock_guard<std::recursive_mutex> lock(call_mutex);
            last_error = 0;
        }
        ClaimSWControlWithRetries("reconnect (post-heal)", false);
    }
    if(was_offline && info.has_power_functions)
    {
        {
            std::lock_guard<std::recursive_mutex> lock(call_mutex);
            ReadFirmwareTimers();
        }
        RebuildInfo([this] { ReadSleepRampConfig(); }, false);
    }
}

// Fields reached through `b` stay private until RebuildInfo publishes them, whereas the battery,
// status and logged_ members change at once. The -1 values mark what was known or logged before as
// void.
void LogitechHIDPP20Controller::Rediscover()
{
    RebuildInfo([this] {
        HIDPP20DeviceInfo& b = *building;
        ForgetDiscovered(b);
        b.wireless_status_index = 0;
        battery_feature_index  = 0;
        last_power_status      = -1;
        power_status_stale     = true;
        logged_external_power  = -1;
        logged_dim_brightness  = -1;
        logged_idle_timeout_s  = -1;
        logged_sleep_timeout_s = -1;

        const std::string old_name = b.name;
        ReadDeviceName();
        if(b.name != old_name)
        {
            SetNamePrefix();
        }
        ReadDeviceType();
        ReadDeviceIdentity();
        b.profile_management_index = GetFeatureIndex(0x8101, HIDPP20Policy::Reliable);
        b.onboard_profiles_index   = GetFeatureIndex(0x8100, HIDPP20Policy::Reliable);
        b.wireless_status_index    = GetFeatureIndex(0x1D4B, HIDPP20Policy::Reliable);
        b.disable_keys_index       = GetFeatureIndex(0x4522, HIDPP20Policy::Reliable);
        DiscoverLighting();
    });
    {
        // A claim made through the rejected map is void: the next one claims anew.
        std::lock_guard<std::recursive_mutex> lock(call_mutex);
        sw_claimed = false;
    }
    SaveInfoSnapshot();
}

// Accepts 1 to 64 printable ASCII characters and silently ignores anything else. The name is kept
// as a fallback, but replaces the shown name only when the device gave none.
void LogitechHIDPP20Controller::AdoptDeviceName(const std::string& name)
{
    if(name.empty() || name.size() > MAX_ADOPTED_NAME
       || !std::all_of(name.begin(), name.end(), [](char ch) { return ch >= 0x20 && ch <= 0x7E; }))
    {
        return;
    }
    // Keeps a rebuild from running at the same time; its staged copy, taken earlier, would
    // overwrite the name set here.
    std::lock_guard<std::mutex> rebuild(rebuild_mutex);
    fallback_name = name;
    if(info.name.empty())
    {
        {
            std::unique_lock<std::shared_mutex> lock(info_mutex);
            info.name = name;
        }
        SetNamePrefix();
    }
}
