// One frame-loop tick of the effect router over 16 devices of 300 LEDs, for
// every software effect; a tick while one device holds its data lock for
// 20 ms; heap allocations per tick, printed for every effect at the end (the
// router's periodic log line allocates on one tick in 60). Figures are
// printed, never asserted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>

#include <nlohmann/json.hpp>

#include "AllocationCounter.h"
#include "BenchBaseline.h"
#include "BenchDevice.h"
#include "LogManager.h"
#include "RGBController.h"
#include "qt/KervaniRGB/KervaniEffectRouter.h"

namespace
{
constexpr int      DEVICES        = 16;
constexpr int      MANY_DEVICES   = 64;
constexpr uint32_t LEDS_PER_DEVICE = 300;
constexpr uint32_t GROUP_LEDS      = DEVICES * LEDS_PER_DEVICE;

struct Group
{
    std::vector<std::unique_ptr<BenchDevice>> devices;
    KervaniEffectRouter                       router;

    explicit Group(const char* effect, int count = DEVICES)
    {
        for(int i = 0; i < count; i++)
        {
            devices.push_back(std::make_unique<BenchDevice>(i, LEDS_PER_DEVICE));
        }
        router.RestartClock();
        for(int i = 0; i < count; i++)
        {
            KervaniEffectRequest r;
            r.effect = effect;
            r.color  = QColor(220, 80, 30);
            r.colors = { QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255) };
            r.seed   = 0x5eed;
            r.start  = static_cast<uint32_t>(i) * LEDS_PER_DEVICE;
            r.total  = static_cast<uint32_t>(count) * LEDS_PER_DEVICE;
            router.Apply(devices[i].get(), r, true);
        }
    }
};

struct TickStats
{
    std::vector<double> ns;
    long long           allocs          = 0;
    long long           ticks           = 0;
    long long           allocating_ticks = 0;
};

// The allocations of each benchmark's last run, printed once all have run.
struct AllocationSummary
{
    std::vector<std::pair<std::string, TickStats>> runs;

    void Keep(const std::string& what, const TickStats& s)
    {
        auto it = std::find_if(runs.begin(), runs.end(), [&](const auto& r) { return r.first == what; });
        if(it == runs.end())
        {
            runs.emplace_back(what, TickStats{});
            it = runs.end() - 1;
        }
        it->second = TickStats{ {}, s.allocs, s.ticks, s.allocating_ticks };
    }

    ~AllocationSummary()
    {
        for(const auto& [what, s] : runs)
        {
            std::printf("router tick, %s: %.3g allocations per tick; %lld of %lld ticks allocate\n", what.c_str(),
                        static_cast<double>(s.allocs) / static_cast<double>(s.ticks), s.allocating_ticks, s.ticks);
        }
        std::fflush(stdout);
    }
};

AllocationSummary summary;

// Logging configured as a program's is, here without a file: at the default
// levels nobody takes the router's Debug line.
const bool logging_configured = [] {
    LogManager::Get()->Configure(nlohmann::json{ { "log_file", false } }, "");
    return true;
}();

void Report(benchmark::State& state, TickStats& s, const std::string& what, uint32_t group_leds = GROUP_LEDS)
{
    if(s.ns.empty())
    {
        return;
    }
    const bench::Spread spread        = bench::ReportMedianP99(state, s.ns);
    const double        per_tick      = static_cast<double>(s.allocs) / static_cast<double>(s.ticks);
    state.counters["ns_per_led"]      = spread.median / group_leds;
    state.counters["allocs_per_tick"] = per_tick;
    state.counters["allocs_per_led"]  = per_tick / group_leds;
    summary.Keep(what, s);
}

// Times one tick per benchmark iteration, after a first tick that sizes the
// buffers, and counts the heap allocations the timed ones make (on the
// ticking thread: the devices' own threads allocate as they like).
TickStats RunTicks(benchmark::State& state, KervaniEffectRouter& router)
{
    TickStats stats;
    router.Tick();
    stats.ns = bench::TimedCalls(state, [&] {
        long long before = bench::ThreadAllocationCount();
        router.Tick();
        long long made = bench::ThreadAllocationCount() - before;
        stats.allocs += made;
        stats.allocating_ticks += made > 0 ? 1 : 0;
        stats.ticks++;
    });
    return stats;
}

void BM_RouterTick(benchmark::State& state, const char* effect)
{
    EnsureBenchApp();
    Group     group(effect);
    TickStats stats = RunTicks(state, group.router);
    Report(state, stats, effect);
}

// One device's data lock is held by another thread in 20 ms stretches: the
// tick must skip it and return at once.
void BM_RouterTickWithBusyDevice(benchmark::State& state)
{
    EnsureBenchApp();
    Group          group("rainbow");
    BusyDeviceLock busy(*group.devices[3]);
    TickStats      stats = RunTicks(state, group.router);
    Report(state, stats, "rainbow, one device locked");
}

// The rainbow of the groups above (three palette colours, blended along the
// LEDs and moving with the phase) in a plain loop over plain integers, each
// device's frame into its own vector: what a tick per LED is measured beside.
void PlainRainbow(std::vector<std::vector<rgb_color>>& frames, double t)
{
    const int    palette[3][3] = { { 255, 0, 0 }, { 0, 255, 0 }, { 0, 0, 255 } };
    const double phase         = (60 / 100.0 * 2.0 + 0.02) * t;
    for(std::vector<rgb_color>& frame : frames)
    {
        for(uint32_t i = 0; i < frame.size(); i++)
        {
            double    x   = static_cast<double>(i) - 2.0 * phase;
            double    fj  = std::floor(x);
            long long idx = ((static_cast<long long>(fj) % 3) + 3) % 3;
            const int* a  = palette[idx];
            const int* b  = palette[(idx + 1) % 3];
            double    f   = x - fj;
            frame[i]      = ToRGBColor(static_cast<int>(a[0] + (b[0] - a[0]) * f), static_cast<int>(a[1] + (b[1] - a[1]) * f),
                                       static_cast<int>(a[2] + (b[2] - a[2]) * f));
        }
    }
}

// A rainbow tick over `count` devices of 300 LEDs beside the plain loop over
// the same LEDs, both medians of the same run.
void BM_RainbowTickBesidePlainLoop(benchmark::State& state)
{
    EnsureBenchApp();
    const int      count = static_cast<int>(state.range(0));
    const uint32_t leds  = static_cast<uint32_t>(count) * LEDS_PER_DEVICE;
    Group          group("rainbow", count);
    TickStats      stats = RunTicks(state, group.router);
    Report(state, stats, "rainbow, " + std::to_string(count) + " devices", leds);

    std::vector<std::vector<rgb_color>> frames(static_cast<std::size_t>(count), std::vector<rgb_color>(LEDS_PER_DEVICE));
    double t        = 0.0;
    double plain_ns = bench::MedianNs(2000, [&] {
        PlainRainbow(frames, t += 0.05);
        benchmark::DoNotOptimize(frames.front().data());
    });
    std::string what = "router tick, rainbow, " + std::to_string(count) + " devices x 300 LEDs, ns per LED";
    bench::PrintBeside(what.c_str(), bench::Median(stats.ns) / leds, "plain rainbow loop over the same LEDs",
                       plain_ns / leds, "ns");
    std::printf("router tick, rainbow, %d devices x 300 LEDs: median %.1f us\n", count, bench::Median(stats.ns) / 1000.0);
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
    for(int count : { DEVICES, MANY_DEVICES })
    {
        benchmark::RegisterBenchmark("RouterTick/rainbow_beside_plain_loop", BM_RainbowTickBesidePlainLoop)
            ->Arg(count)
            ->UseManualTime()
            ->Iterations(2000)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("RouterTick/rainbow_one_device_locked_20ms", BM_RouterTickWithBusyDevice)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    return 0;
}

const int registered = RegisterAll();
}
