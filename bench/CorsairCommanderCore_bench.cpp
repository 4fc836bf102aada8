// A full Commander Core colour frame (a 29-LED pump and six 34-LED fans, 699
// bytes) on the fake hidapi: CPU time and reports per frame, and what the
// keep-alive thread costs an idle hub over 10 s of real time. Printed, never
// asserted.
#include <benchmark/benchmark.h>

#include "FakeHidapi.h"
#include "ManualClock.h"
#include "tests/Controllers/CorsairHubTestSupport.h"

#include "Controllers/CorsairCommanderCoreController/CorsairCommanderCoreController.h"

#include <chrono>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
const char* const PATH = "/dev/hidraw30";

std::unique_ptr<CorsairCommanderCoreController> Hub()
{
    FakeHid::Reset();
    FakeHid::AddDevice({PATH, 0x1B1C, 0x0C1D});
    hid_device* dev = hid_open_path(PATH);
    return std::make_unique<CorsairCommanderCoreController>(dev, PATH, 0x0C1D, "Corsair Commander Core");
}

std::vector<zone> FullZones()
{
    std::vector<zone> zones(1 + CorsairCommanderCoreController::FAN_PORTS);
    zones[0].leds_count = CorsairCommanderCoreController::MAX_PUMP_LEDS;
    for(size_t i = 1; i < zones.size(); i++)
    {
        zones[i].leds_count = CorsairCommanderCoreController::FAN_SLOT_LEDS;
    }
    return zones;
}

size_t Writes()
{
    size_t n = 0;
    for(const FakeHid::Report& r : FakeHid::Reports(PATH))
    {
        n += r.kind == FakeHid::Report::Write;
    }
    return n;
}

void BM_FullFrame(benchmark::State& state)
{
    PrivateLockDirectory locks;
    ManualClock  clock;
    auto         hub    = Hub();
    auto         zones  = FullZones();
    std::vector<rgb_color> colors(29 + 6 * 34, ToRGBColor(0x10, 0x20, 0x30));

    uint64_t frames = 0;
    uint64_t writes = 0;
    FakeHid::ClearReports();
    for(auto _ : state)
    {
        clock.Advance(34ms);    // past the 33 ms a frame must keep from the last
        colors[frames % colors.size()] = ToRGBColor(frames & 0xFF, 0, 0);
        hub->SetDirectColor(colors, zones);
        frames++;
        if(frames % 1024 == 0)
        {
            state.PauseTiming();
            writes += Writes();
            FakeHid::ClearReports();
            state.ResumeTiming();
        }
    }
    writes += Writes();
    state.counters["reports_per_frame"] = frames ? static_cast<double>(writes) / frames : 0;
    state.counters["frame_bytes"]       = static_cast<double>(CorsairCommanderCoreController::BuildColorFrame(colors, zones, 29).size());
    hub.reset();
    FakeHid::Reset();
}
BENCHMARK(BM_FullFrame)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

void BM_BuildFrame(benchmark::State& state)
{
    auto                   zones = FullZones();
    std::vector<rgb_color> colors(29 + 6 * 34, ToRGBColor(0x10, 0x20, 0x30));
    for(auto _ : state)
    {
        benchmark::DoNotOptimize(CorsairCommanderCoreController::BuildColorFrame(colors, zones, 29));
    }
}
BENCHMARK(BM_BuildFrame)->Unit(benchmark::kMicrosecond);

// The hub sits idle on the real clock: its keep-alive wakes every second.
void BM_IdleKeepalive10s(benchmark::State& state)
{
    PrivateLockDirectory locks;
    for(auto _ : state)
    {
        auto         hub       = Hub();
        std::clock_t cpu_start = std::clock();
        std::this_thread::sleep_for(10s);
        double cpu_ms = 1000.0 * static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
        state.counters["cpu_ms_per_10s"] = cpu_ms;
        state.counters["reports"]        = static_cast<double>(Writes());
        hub.reset();
    }
    FakeHid::Reset();
}
BENCHMARK(BM_IdleKeepalive10s)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
}
