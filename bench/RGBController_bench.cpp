// Update-thread figures of the device model: how soon a requested LED update
// reaches the adapter's hook, and what idle devices cost. Printed, never asserted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "BenchBaseline.h"
#include "RGBController.h"

namespace
{
using steady = std::chrono::steady_clock;

long long NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(steady::now().time_since_epoch()).count();
}

class BenchDevice : public RGBController
{
public:
    std::atomic<long long> served_at{0};
    std::atomic<uint64_t>  served{0};

    BenchDevice()
    {
        name = "Bench Device";
        zone z;
        z.name       = "Strip";
        z.leds_count = 60;
        zones.push_back(z);
        leds.resize(60);
        SetupColors();
    }
    ~BenchDevice() override { Shutdown(); }

protected:
    void DeviceUpdateLEDs() override
    {
        served_at.store(NowNs());
        served.fetch_add(1);
    }
};

bool WaitServed(BenchDevice& d, uint64_t target)
{
    auto deadline = steady::now() + std::chrono::seconds(5);
    while(d.served.load() < target)
    {
        if(steady::now() > deadline)
        {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

// One iteration requests an LED update on every device and waits until each
// hook has run; each device's delay from its request to its hook is a sample.
void BM_UpdateLEDsToHookLatency(benchmark::State& state)
{
    const int device_count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<BenchDevice>> devices;
    for(int i = 0; i < device_count; i++)
    {
        devices.push_back(std::make_unique<BenchDevice>());
    }

    std::vector<double>    samples_us;
    std::vector<long long> requested(device_count);
    uint64_t               round = 0;
    for(auto _ : state)
    {
        round++;
        long long start = NowNs();
        for(int i = 0; i < device_count; i++)
        {
            requested[i] = NowNs();
            devices[i]->UpdateLEDs();
        }
        long long slowest = 0;
        for(int i = 0; i < device_count; i++)
        {
            if(!WaitServed(*devices[i], round))
            {
                state.SkipWithError("hook did not run within 5 s");
                return;
            }
            long long latency = devices[i]->served_at.load() - requested[i];
            samples_us.push_back(static_cast<double>(latency) / 1000.0);
            slowest = std::max(slowest, devices[i]->served_at.load() - start);
        }
        state.SetIterationTime(static_cast<double>(slowest) / 1e9);
    }

    const bench::Spread spread = bench::MedianAndP99(samples_us);
    const double        p50    = spread.median;
    const double        p99    = spread.p99;
    state.counters["p50_us"] = p50;
    state.counters["p99_us"] = p99;
    std::printf("UpdateLEDs -> DeviceUpdateLEDs, %d device(s), %zu samples: median %.1f us, p99 %.1f us\n",
                device_count, samples_us.size(), p50, p99);
}
BENCHMARK(BM_UpdateLEDsToHookLatency)->Arg(1)->Iterations(5000)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateLEDsToHookLatency)->Arg(50)->Iterations(400)->UseManualTime()->Unit(benchmark::kMicrosecond);

double ProcessCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1000.0 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// A thread that blocks on a condition without a time-out until it is told to stop.
class PlainWaiter
{
public:
    PlainWaiter()
    {
        thread = std::thread([this] {
            std::unique_lock<std::mutex> lock(mutex);
            cv.wait(lock, [this] { return stop; });
        });
    }
    ~PlainWaiter()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        cv.notify_one();
        thread.join();
    }

private:
    std::mutex              mutex;
    std::condition_variable cv;
    bool                    stop = false;
    std::thread             thread;
};

constexpr int IDLE_DEVICES = 50;
constexpr int IDLE_SECONDS = 10;

// Process CPU time, in percent of one core, spent over the idle period.
double IdleCpuPercent()
{
    double before = ProcessCpuMs();
    std::this_thread::sleep_for(std::chrono::seconds(IDLE_SECONDS));
    return (ProcessCpuMs() - before) / (IDLE_SECONDS * 10.0);
}

// Fifty devices, each updated once so that its update thread runs, then left
// with nothing to do for ten seconds, beside fifty plain threads blocked on a
// condition without a time-out for the same time.
void BM_IdleDevicesCpuTime(benchmark::State& state)
{
    for(auto _ : state)
    {
        std::vector<std::unique_ptr<BenchDevice>> devices;
        for(int i = 0; i < IDLE_DEVICES; i++)
        {
            devices.push_back(std::make_unique<BenchDevice>());
            devices.back()->UpdateLEDs();
        }
        for(auto& d : devices)
        {
            if(!WaitServed(*d, 1))
            {
                state.SkipWithError("hook did not run within 5 s");
                return;
            }
        }
        double device_percent = IdleCpuPercent();
        devices.clear();

        std::vector<std::unique_ptr<PlainWaiter>> waiters;
        for(int i = 0; i < IDLE_DEVICES; i++)
        {
            waiters.push_back(std::make_unique<PlainWaiter>());
        }
        double plain_percent = IdleCpuPercent();

        state.counters["device_core_percent"] = device_percent;
        state.counters["plain_core_percent"]  = plain_percent;
        bench::PrintBeside("50 idle devices over 10 s, % of one core", device_percent,
                           "50 threads blocked without a time-out", plain_percent, "%");
    }
}
BENCHMARK(BM_IdleDevicesCpuTime)->Iterations(1)->Unit(benchmark::kSecond);
}
