#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QByteArray>

#include "Clock.h"
#include "RGBController.h"

// The router's timers need an application object; tests share one.
inline void EnsureQtApp()
{
    if(QCoreApplication::instance())
    {
        return;
    }
    if(qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int   argc    = 1;
    static char  name[]  = "lumivex_gui_tests";
    static char* argv[]  = { name, nullptr };
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

struct TestMode
{
    std::string name;
    uint32_t    flags          = 0;
    uint32_t    color_mode     = MODE_COLORS_NONE;
    uint32_t    speed_max      = 0;
    uint32_t    brightness_max = 0;
    uint32_t    colors_max     = 0;
    uint32_t    speed          = 0;
};

inline TestMode DirectMode()
{
    return { "Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED };
}

// A linear zone of a fixed LED count.
inline zone LinearZone(const std::string& name, uint32_t led_count)
{
    zone z;
    z.name       = name;
    z.type       = ZONE_TYPE_LINEAR;
    z.leds_count = led_count;
    z.leds_min   = led_count;
    z.leds_max   = led_count;
    return z;
}

// Holds a device's data lock on a thread of its own, shared (a hook sending the
// last frame) or exclusive (a writer), from construction until Release() or,
// at the latest, for `bound` of real time, so a loop that wrongly waits on it
// still ends and shows what it did after the wait.
class LockHolder
{
public:
    LockHolder(std::shared_mutex& lock, bool exclusive, std::chrono::milliseconds bound = std::chrono::seconds(5))
    {
        std::promise<void> held;
        std::future<void>  taken = held.get_future();
        holder = std::thread([this, &lock, exclusive, bound, p = std::move(held)]() mutable {
            exclusive ? lock.lock() : lock.lock_shared();
            p.set_value();
            {
                std::unique_lock<std::mutex> guard(mutex);
                wake.wait_for(guard, bound, [this]() { return released; });
            }
            exclusive ? lock.unlock() : lock.unlock_shared();
        });
        taken.wait();
    }

    ~LockHolder() { Release(); }

    void Release()
    {
        {
            std::lock_guard<std::mutex> guard(mutex);
            released = true;
        }
        wake.notify_all();
        if(holder.joinable())
        {
            holder.join();
        }
    }

private:
    std::mutex              mutex;
    std::condition_variable wake;
    bool                    released = false;
    std::thread             holder;
};

// A device with one linear zone that records what the front end asks of it:
// the colours at every LED-update request, mode requests with their time, and
// the hooks its update thread runs.
class RecordingDevice : public RGBController
{
public:
    RecordingDevice(const std::string& device_name, uint32_t device_type, const std::vector<TestMode>& mode_list,
                    uint32_t led_count, const std::string& device_vendor = "Test")
    {
        name   = device_name;
        vendor = device_vendor;
        type   = device_type;
        for(const TestMode& t : mode_list)
        {
            mode m;
            m.name           = t.name;
            m.flags          = t.flags;
            m.color_mode     = t.color_mode;
            m.speed_max      = t.speed_max;
            m.brightness_max = t.brightness_max;
            m.colors_max     = t.colors_max;
            m.colors_min     = t.colors_max ? 1 : 0;
            m.speed          = t.speed;
            m.direction      = 1;
            modes.push_back(m);
        }
        zones.push_back(LinearZone("Strip", led_count));
        leds.resize(led_count);
        SetupColors();
        active_mode = 0;
    }

    ~RecordingDevice() override
    {
        Shutdown();
    }

    void UpdateLEDs() override
    {
        {
            std::lock_guard<std::mutex> guard(record_lock);
            std::shared_lock<std::shared_mutex> data(access_mutex, std::try_to_lock);
            frames.push_back(data.owns_lock() ? colors : std::vector<rgb_color>());
        }
        RGBController::UpdateLEDs();
    }

    void UpdateMode() override
    {
        {
            std::lock_guard<std::mutex> guard(record_lock);
            mode_requests.push_back(Clock::Now());
        }
        RGBController::UpdateMode();
    }

    void SetColor(uint32_t led_idx, rgb_color color) override
    {
        set_color_calls++;
        RGBController::SetColor(led_idx, color);
    }

    std::vector<std::vector<rgb_color>> Frames()
    {
        std::lock_guard<std::mutex> guard(record_lock);
        return frames;
    }

    std::size_t ModeRequests()
    {
        std::lock_guard<std::mutex> guard(record_lock);
        return mode_requests.size();
    }

    std::vector<Clock::time_point> ModeRequestTimes()
    {
        std::lock_guard<std::mutex> guard(record_lock);
        return mode_requests;
    }

    void ClearRecords()
    {
        std::lock_guard<std::mutex> guard(record_lock);
        frames.clear();
        mode_requests.clear();
        set_color_calls = 0;
    }

    // Ends the device's update thread, so nothing else touches its lock and
    // every frame offered lands.
    void StopThread()
    {
        Shutdown();
        ReleaseShutdownLock();
    }

    // Holds the device's lock on a thread of its own for `hold` (on the clock),
    // as a busy update thread would; the lock is held once this returns.
    std::thread HoldLock(Clock::duration hold)
    {
        std::promise<void> held;
        std::future<void>  taken = held.get_future();
        std::thread        holder([this, hold, p = std::move(held)]() mutable {
            std::shared_lock<std::shared_mutex> data(access_mutex);
            p.set_value();
            Clock::SleepFor(hold);
        });
        taken.wait();
        return holder;
    }

    std::atomic<int> set_color_calls{0};
    std::atomic<int> mode_hooks{0};
    std::atomic<int> led_hooks{0};

protected:
    void DeviceUpdateMode() override { mode_hooks++; }
    void DeviceUpdateLEDs() override { led_hooks++; }

private:
    std::mutex                          record_lock;
    std::vector<std::vector<rgb_color>> frames;
    std::vector<Clock::time_point>      mode_requests;
};

// One row of an effect alias table: the effect name and its candidate modes in order.
struct AliasRow
{
    const char*              effect;
    std::vector<const char*> candidates;
};

// For every row and every k, a device that holds only candidates k and later
// (in reverse order, so the device's own order decides nothing) must get
// candidate k: any reorder, dropped or misspelt candidate changes a pick.
// `pick` returns the chosen mode's name, or "" for none.
template <class Pick>
void ExpectAliasPicks(const std::vector<AliasRow>& rows, Pick pick)
{
    for(const AliasRow& row : rows)
    {
        for(std::size_t k = 0; k < row.candidates.size(); k++)
        {
            std::vector<TestMode> modes;
            for(std::size_t i = row.candidates.size(); i-- > k;)
            {
                modes.push_back({ row.candidates[i] });
            }
            RecordingDevice device("Strip", DEVICE_TYPE_LEDSTRIP, modes, 3);
            device.StopThread();
            EXPECT_EQ(pick(device, row.effect), row.candidates[k]) << row.effect << ", first " << k << " candidates missing";
        }
    }
}
