// One frame-loop tick of the effect router over 16 devices of 300 LEDs, for
// every software effect; a tick while one device holds its data lock for
// 20 ms; heap allocations per tick. Figures are printed, never asserted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include <QCoreApplication>

#include "RGBController.h"
#include "qt/KervaniRGB/KervaniEffectRouter.h"

// ---- Allocation counter: every global new goes through here.
namespace
{
std::atomic<long long> allocations{0};
}

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if(void* p = std::malloc(size ? size : 1))
    {
        return p;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace
{
constexpr int      DEVICES        = 16;
constexpr uint32_t LEDS_PER_DEVICE = 300;
constexpr uint32_t GROUP_LEDS      = DEVICES * LEDS_PER_DEVICE;

class BenchDevice : public RGBController
{
public:
    explicit BenchDevice(int index)
    {
        name = "Bench strip " + std::to_string(index);
        type = DEVICE_TYPE_LEDSTRIP;
        mode direct;
        direct.name       = "Direct";
        direct.flags      = MODE_FLAG_HAS_PER_LED_COLOR;
        direct.color_mode = MODE_COLORS_PER_LED;
        modes.push_back(direct);
        zone z;
        z.name       = "Strip";
        z.type       = ZONE_TYPE_LINEAR;
        z.leds_count = LEDS_PER_DEVICE;
        zones.push_back(z);
        leds.resize(LEDS_PER_DEVICE);
        SetupColors();
    }
    ~BenchDevice() override { Shutdown(); }
};

void EnsureApp()
{
    if(!QCoreApplication::instance())
    {
        static int   argc   = 1;
        static char  name[] = "EffectRouter_bench";
        static char* argv[] = { name, nullptr };
        new QCoreApplication(argc, argv);
    }
}

struct Group
{
    std::vector<std::unique_ptr<BenchDevice>> devices;
    KervaniEffectRouter                       router;

    explicit Group(const char* effect)
    {
        for(int i = 0; i < DEVICES; i++)
        {
            devices.push_back(std::make_unique<BenchDevice>(i));
        }
        router.RestartClock();
        for(int i = 0; i < DEVICES; i++)
        {
            KervaniEffectRequest r;
            r.effect = effect;
            r.color  = QColor(220, 80, 30);
            r.colors = { QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255) };
            r.seed   = 0x5eed;
            r.start  = static_cast<uint32_t>(i) * LEDS_PER_DEVICE;
            r.total  = GROUP_LEDS;
            router.Apply(devices[i].get(), r, true);
        }
    }
};

struct TickStats
{
    std::vector<double> ns;
    long long           allocs = 0;
    long long           ticks  = 0;
};

void Report(benchmark::State& state, TickStats& s)
{
    if(s.ns.empty())
    {
        return;
    }
    std::sort(s.ns.begin(), s.ns.end());
    double median = s.ns[s.ns.size() / 2];
    double p99    = s.ns[std::min(s.ns.size() - 1, s.ns.size() * 99 / 100)];
    state.counters["median_us"]       = median / 1000.0;
    state.counters["p99_us"]          = p99 / 1000.0;
    state.counters["ns_per_led"]      = median / GROUP_LEDS;
    state.counters["allocs_per_tick"] = static_cast<double>(s.allocs) / static_cast<double>(s.ticks);
    state.counters["allocs_per_led"]  = static_cast<double>(s.allocs) / static_cast<double>(s.ticks) / GROUP_LEDS;
}

double TimedTick(KervaniEffectRouter& router, TickStats& s)
{
    long long before = allocations.load(std::memory_order_relaxed);
    auto      t0     = std::chrono::steady_clock::now();
    router.Tick();
    auto      t1     = std::chrono::steady_clock::now();
    s.allocs += allocations.load(std::memory_order_relaxed) - before;
    s.ticks++;
    return std::chrono::duration<double, std::nano>(t1 - t0).count();
}

void BM_RouterTick(benchmark::State& state, const char* effect)
{
    EnsureApp();
    Group     group(effect);
    TickStats stats;
    stats.ns.reserve(1 << 16);
    group.router.Tick(); // first frame sizes the buffers
    for(auto _ : state)
    {
        double ns = TimedTick(group.router, stats);
        if(stats.ns.size() < stats.ns.capacity())
        {
            stats.ns.push_back(ns);
        }
        state.SetIterationTime(ns / 1e9);
    }
    Report(state, stats);
}

// One device's data lock is held by another thread in 20 ms stretches: the
// tick must skip it and return at once.
void BM_RouterTickWithBusyDevice(benchmark::State& state)
{
    EnsureApp();
    Group             group("rainbow");
    std::atomic<bool> stop{false};
    std::atomic<bool> held{false};
    BenchDevice*      busy = group.devices[3].get();
    std::thread       holder([&] {
        while(!stop)
        {
            busy->access_mutex.lock();
            held = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            busy->access_mutex.unlock();
            held = false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    while(!held)
    {
        std::this_thread::yield();
    }
    TickStats stats;
    stats.ns.reserve(1 << 16);
    group.router.Tick();
    for(auto _ : state)
    {
        double ns = TimedTick(group.router, stats);
        if(stats.ns.size() < stats.ns.capacity())
        {
            stats.ns.push_back(ns);
        }
        state.SetIterationTime(ns / 1e9);
    }
    stop = true;
    holder.join();
    Report(state, stats);
}

const char* const EFFECTS[] = {
    "breathing", "temperature", "cycling", "random", "wave", "water", "rainbow", "multicolor cycling", "sunrise",
    "rotate star", "meteor", "cycle breathing", "raining", "multicolor water 1", "multicolor water 2", "static",
};

int RegisterAll()
{
    for(const char* effect : EFFECTS)
    {
        benchmark::RegisterBenchmark((std::string("RouterTick/") + effect).c_str(), BM_RouterTick, effect)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("RouterTick/rainbow_one_device_locked_20ms", BM_RouterTickWithBusyDevice)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    return 0;
}

const int registered = RegisterAll();
}
