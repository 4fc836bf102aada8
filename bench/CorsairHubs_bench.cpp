// A 300-LED iCUE Link chain on the fake HID bus: CPU time and reports per
// colour frame, and the CPU the keep-alive of an idle hub costs over 10 s of
// real time. Printed, never asserted.
#include <benchmark/benchmark.h>

#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "ManualClock.h"

#include "Controllers/CorsairICueLinkController/CorsairICueLinkControllerDetect.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace
{
const char* const PATH = "/dev/hidraw4";

// A 5000T case (160 LEDs), two QX fans (34 each) and three XC7 blocks (24 each).
std::vector<uint8_t> ChainOf300Leds()
{
    // One case, two fans and three blocks give 160 + 2 x 34 + 3 x 24 = 300 LEDs, the total
    // BM_ICueLinkChainFrame insists on before it measures.
    const uint8_t devices[][2] = {{0x05, 0x02}, {0x01, 0x00}, {0x01, 0x00}, {0x09, 0x00}, {0x09, 0x00}, {0x09, 0x00}};
    std::vector<uint8_t> reply(7, 0);
    reply[4] = 0x21;
    // The entry count must agree with the entries appended below: six of 10 bytes after the 7-byte
    // header, 67 bytes in all.
    reply[6] = static_cast<uint8_t>(std::size(devices));
    for(const auto& d : devices)
    {
        const uint8_t entry[] = {0, 0, d[0], d[1], 0, 0, 0, 2, 'I', 'D'};
        reply.insert(reply.end(), std::begin(entry), std::end(entry));
    }
    return reply;
}

// Queues the chain reply before detection runs, so that it is there when the hub is asked for its
// devices. The caller owns the result, which is null when detection finds nothing.
std::unique_ptr<RGBController> Hub()
{
    FakeHid::Reset();
    FakeHid::VirtualDevice v{PATH, 0x1B1C, 0x0C3F};
    v.interface_number = 0;
    v.usage_page       = 0xFF42;
    v.usage            = 0x01;
    FakeHid::AddDevice(v);
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, {0x00, 0x00, 0x01, 0x08, 0x01}, ChainOf300Leds());
    hid_device_info     info  = FakeHid::InfoOf(v);
    DetectedControllers found = DetectCorsairICueLinkControllers(&info, "Corsair iCUE Link System Hub");
    return std::unique_ptr<RGBController>(found.empty() ? nullptr : found[0]);
}

size_t Writes()
{
    size_t n = 0;
    for(const FakeHid::Report& r : FakeHid::Reports(PATH))
    {
        n += r.kind == FakeHid::Report::Write ? 1 : 0;
    }
    return n;
}

void BM_ICueLinkChainFrame(benchmark::State& state)
{
    // Declared before the device, so it outlives it on the early return as well.
    ManualClock                    clock;    // the keep-alive stays in its pause
    std::unique_ptr<RGBController> dev = Hub();
    if(!dev || dev->colors.size() != 300)
    {
        state.SkipWithError("no 300-LED chain");
        return;
    }
    // Lets work left from bring-up finish, or its reports could land in the first frame's count.
    WaitForDeviceIdle(*dev);

    uint64_t     frames  = 0;
    size_t       reports = 0;
    // On POSIX, std::clock adds up the CPU time of the whole process, so work done on the device's
    // own threads is included.
    std::clock_t cpu     = 0;
    for(auto _ : state)
    {
        state.PauseTiming();
        FakeHid::ClearReports();
        // The red byte steps with the frame number and wraps after 256 frames, so consecutive
        // frames always differ.
        dev->SetAllColors(ToRGBColor(frames & 0xFF, 0x40, 0x80));
        state.ResumeTiming();

        std::clock_t start = std::clock();
        dev->UpdateLEDs();
        // The frame may be sent from another thread after UpdateLEDs returns. Waiting here keeps
        // that work inside the CPU figure and gets its reports logged before Writes() counts them.
        WaitForDeviceIdle(*dev);
        cpu += std::clock() - start;

        state.PauseTiming();
        reports += Writes();
        frames++;
        state.ResumeTiming();
    }
    // For example, 500 frames that use 0.05 s of CPU come to 100 us each; with no frames the
    // result is 0 instead of a division by zero.
    double cpu_us             = frames ? static_cast<double>(cpu) * 1e6 / CLOCKS_PER_SEC / static_cast<double>(frames) : 0;
    double per_frame          = frames ? static_cast<double>(reports) / static_cast<double>(frames) : 0;
    state.counters["cpu_us/frame"]  = cpu_us;
    state.counters["reports/frame"] = per_frame;
    std::printf("iCUE Link, 300-LED chain: %.1f us CPU and %.1f 513-byte reports per frame (%llu frames)\n", cpu_us,
                per_frame, static_cast<unsigned long long>(frames));
    // The device goes first, while the fake bus it talks to still has its entry.
    dev.reset();
    FakeHid::Reset();
}

// Real time: the keep-alive checks once a second and resends after 5 s.
void BM_ICueLinkIdleKeepalive(benchmark::State& state)
{
    std::unique_ptr<RGBController> dev = Hub();
    if(!dev)
    {
        state.SkipWithError("no hub");
        return;
    }
    WaitForDeviceIdle(*dev);
    for(auto _ : state)
    {
        FakeHid::ClearReports();
        std::clock_t start = std::clock();
        // This thread uses next to no CPU while it sleeps, so the difference in std::clock comes
        // from the rest of the process, the keep-alive included.
        std::this_thread::sleep_for(std::chrono::seconds(10));
        double cpu_ms = static_cast<double>(std::clock() - start) * 1e3 / CLOCKS_PER_SEC;
        size_t writes = Writes();
        state.counters["cpu_ms/10s"]     = cpu_ms;
        state.counters["reports/10s"]    = static_cast<double>(writes);
        std::printf("iCUE Link, idle hub: %.2f ms CPU over 10 s, %zu reports (keep-alive frames of 5 reports)\n",
                    cpu_ms, writes);
    }
    dev.reset();
    FakeHid::Reset();
}
}

BENCHMARK(BM_ICueLinkChainFrame)->Iterations(500);
// The count is fixed at one because the library would otherwise repeat the 10 s sleep many times
// to gather enough measured CPU time.
BENCHMARK(BM_ICueLinkIdleKeepalive)->Iterations(1)->Unit(benchmark::kMillisecond);
