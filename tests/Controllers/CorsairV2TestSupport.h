#pragma once

// Fakes and readers shared by the Corsair V2 tests: a device on the fake HID
// bus, scripted replies, the colour buffers read back from the traffic, and a
// clock on which only the test moves time.

#include "Backstop.h"
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HIDFamilyTraffic.h"
#include "ManualClock.h"

#include "Controllers/CorsairPeripheralV2Controller/CorsairPeripheralV2ControllerDetect.h"
#include "Controllers/CorsairPeripheralV2Controller/RGBController_CorsairV2.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace CorsairV2Test
{
using namespace std::chrono_literals;

inline const std::string PATH = "/dev/hidraw5";

inline FakeHid::VirtualDevice Device(uint16_t pid)
{
    FakeHid::VirtualDevice v{PATH, 0x1B1C, pid};
    v.interface_number = 1;
    v.usage_page       = 0xFF42;
    v.serial_number    = L"CV2-0001";
    return v;
}

// Answers the next read after a request that starts with `request` (report id
// first) with `status` and the 32-bit `value`.
inline void ReplyTo(std::vector<uint8_t> request, uint8_t status, uint32_t value = 0)
{
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, std::move(request),
                             {0x00, 0x00, status, static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                              static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)});
}

// The colour buffers of every lighting write sent, put back together from
// their first and continuation reports.
inline std::vector<std::vector<uint8_t>> SentBuffers()
{
    std::vector<std::vector<uint8_t>> buffers;
    size_t                            expected = 0;
    for(const FakeHid::Report& r : FakeHid::Reports(PATH))
    {
        const std::vector<uint8_t>& b = r.bytes;
        if(r.kind != FakeHid::Report::Write || b.size() < 8)
        {
            continue;
        }
        size_t offset = 0;
        if(b[2] == 0x06)
        {
            expected = static_cast<size_t>(b[4] | (b[5] << 8));
            buffers.emplace_back();
            offset = 8;
        }
        else if(b[2] == 0x07 && !buffers.empty())
        {
            offset = 4;
        }
        else
        {
            continue;
        }
        std::vector<uint8_t>& out  = buffers.back();
        size_t                take = std::min(expected - out.size(), b.size() - offset);
        out.insert(out.end(), b.begin() + static_cast<long>(offset), b.begin() + static_cast<long>(offset + take));
    }
    return buffers;
}

// True when the last report written closed a handle: a lighting write ends so.
inline bool LastWriteClosed()
{
    std::vector<FakeHid::Report> reports = FakeHid::Reports(PATH);
    for(auto it = reports.rbegin(); it != reports.rend(); ++it)
    {
        if(it->kind == FakeHid::Report::Write)
        {
            return it->bytes.size() > 2 && it->bytes[2] == 0x05;
        }
    }
    return false;
}

// Real time, bounded: true once `n` lighting writes have been sent in full.
inline bool WaitForBuffers(size_t n)
{
    const auto give_up = std::chrono::steady_clock::now() + BACKSTOP;
    while(std::chrono::steady_clock::now() < give_up)
    {
        if(SentBuffers().size() >= n && LastWriteClosed())
        {
            return true;
        }
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

// A ManualClock on which the protocol's short pauses take no time (they are
// only recorded), so time moves only when the test advances it; it tells
// when a thread sits in a long pause such as the refresh's.
class RefreshClock : public ManualClock
{
public:
    void SleepFor(Clock::duration d) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        short_sleeps.push_back(d);
    }

    Clock::time_point Now() override
    {
        const Clock::time_point now = ManualClock::Now();
        callers_now                 = now;
        return now;
    }

    // `d` runs from the time the waiting thread read last; an advance in
    // between must not make the old wait look like the next one.
    Clock::duration RealWaitSlice(Clock::duration d) override
    {
        if(d > 1s)
        {
            long_wait_until = Ns(callers_now + d);
        }
        return ManualClock::RealWaitSlice(d);
    }

    // Real time, bounded: true once a thread waits on the clock for `pause` from now.
    bool WaitForPause(Clock::duration pause = RGBController_CorsairV2::REFRESH_INTERVAL)
    {
        const auto give_up = std::chrono::steady_clock::now() + BACKSTOP;
        while(std::chrono::steady_clock::now() < give_up)
        {
            if(long_wait_until.load() == Ns(Now() + pause))
            {
                return true;
            }
            std::this_thread::sleep_for(100us);
        }
        return false;
    }

    std::vector<Clock::duration> ShortSleeps()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return short_sleeps;
    }

private:
    static long long Ns(Clock::time_point t)
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
    }

    std::mutex                   mutex;
    std::vector<Clock::duration> short_sleeps;
    std::atomic<long long>       long_wait_until{0};
    static inline thread_local Clock::time_point callers_now{};
};

// Deletes the adapter while moving the clock on, so its refresh wakes from
// its pause and the destructor's join returns (bounded).
inline bool DeleteAdapter(std::unique_ptr<RGBController>& dev, ManualClock& clock)
{
    return DeleteWhileAdvancing(dev, clock, RGBController_CorsairV2::REFRESH_INTERVAL);
}

// An adapter made by a detect function on a fresh fake device, on a clock
// only the test moves. Make() returns once the refresh has sent its first
// (black) buffer and sits in its pause, with the traffic cleared.
class AdapterFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if(dev)
        {
            EXPECT_TRUE(DeleteAdapter(dev, clock));
        }
        FakeHid::Reset();
    }

    void Make(uint16_t pid, bool hw, const std::string& name = "Corsair Test Device",
              const std::function<void()>& prepare = nullptr)
    {
        dev = DetectOnFake(hw ? DetectCorsairV2HardwareControllers : DetectCorsairV2SoftwareControllers,
                           Device(pid), name, false, prepare);
        ASSERT_NE(dev, nullptr);
        ASSERT_TRUE(WaitForBuffers(1));
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        ASSERT_TRUE(clock.WaitForPause());
        FakeHid::ClearReports();
    }

    // Sets every LED to `color` and sends one update through the device model.
    void SendAll(rgb_color color)
    {
        dev->SetAllColors(color);
        dev->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
    }

    RefreshClock                   clock;
    std::unique_ptr<RGBController> dev;
};
}
