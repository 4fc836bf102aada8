// Full colour updates of the Lian Li hubs on the bus doubles: the protocol's
// own waits (from the fake clock) per update beside the CPU time it costs, to
// set against the effect engine's 50 ms frame. Printed, never asserted.
#include <benchmark/benchmark.h>

#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeHidapi.h"
#include "FakeLibusb.h"

#include "Controllers/LianLiUniHubAL10Controller/LianLiUniHub_AL10ControllerDetect.h"
#include "Controllers/LianLiUniHubALController/LianLiUniHubALControllerDetect.h"
#include "Controllers/LianLiUniHubController/LianLiUniHubControllerDetect.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

namespace
{
const char* const AL_PATH = "/dev/hidraw9";

// Puts a single fake hub on the emptied USB double and lets the real detector find it, so the
// benchmark drives the same object the application would get. Gives null when the detector finds
// nothing, which RunFullUpdates turns into a skipped run.
std::unique_ptr<RGBController> UsbHub(uint16_t product, DetectedControllers (*detect)())
{
    FakeUsb::Reset();
    FakeUsb::VirtualUsbDevice v;
    v.vendor_id  = 0x0CF2;
    v.product_id = product;
    FakeUsb::AddDevice(v);
    DetectedControllers found = detect();
    return std::unique_ptr<RGBController>(found.empty() ? nullptr : found[0]);
}

// Does the same on the HID double. This detector takes a hid_device_info, so one is made from the
// fake device after its interface number and product string are set.
std::unique_ptr<RGBController> HidALHub()
{
    FakeHid::Reset();
    FakeHid::VirtualDevice v{AL_PATH, 0x0CF2, 0xA101};
    v.interface_number = 1;
    v.product_string   = L"UNI HUB-AL-v1.7";
    FakeHid::AddDevice(v);
    hid_device_info     info  = FakeHid::InfoOf(v);
    DetectedControllers found = DetectLianLiUniHubALControllers(&info, "Lian Li Uni Hub - AL");
    return std::unique_ptr<RGBController>(found.empty() ? nullptr : found[0]);
}

// Every channel full, then one colour update after another.
void RunFullUpdates(benchmark::State& state, const char* what, const std::function<std::unique_ptr<RGBController>()>& make)
{
    // Made before the device and destroyed after it, so the clock is in place for detection, for
    // each update and for the teardown.
    FakeClock clock;
    std::unique_ptr<RGBController> dev = make();
    if(!dev)
    {
        state.SkipWithError("no device");
        return;
    }
    for(uint32_t z = 0; z < dev->GetZoneCount(); z++)
    {
        dev->ResizeZone(static_cast<int>(z), dev->GetZoneLEDsMax(z));
    }
    // The first update also sends the mode.
    dev->UpdateLEDs();
    // The first update has to finish before the recorded sleeps are cleared, or its waits would be
    // counted with the measured ones.
    WaitForDeviceIdle(*dev);

    uint64_t updates   = 0;
    clock.ClearSleeps();
    // On POSIX this counts the CPU time of the whole process, so work done on the device's own
    // threads is included.
    std::clock_t cpu_start = std::clock();
    for(auto _ : state)
    {
        dev->SetAllColors(ToRGBColor(updates & 0xFF, 0x40, 0x80));
        dev->UpdateLEDs();
        // Makes each iteration cover a whole update. Without it, updates could overlap, and
        // dividing the totals by their number would mean little.
        WaitForDeviceIdle(*dev);
        updates++;
    }
    double cpu = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;

    double wait_ms = 0;
    // Adds up the recorded sleeps. If 200 updates had slept twice for 5 ms each, the sum would be
    // 2000 ms, or 10 ms per update.
    for(Clock::duration d : clock.Sleeps())
    {
        wait_ms += std::chrono::duration<double, std::milli>(d).count();
    }
    double per_update_ms = updates ? wait_ms / static_cast<double>(updates) : 0.0;
    double cpu_us        = updates ? cpu * 1e6 / static_cast<double>(updates) : 0.0;
    state.counters["protocol_wait_ms/update"] = per_update_ms;
    state.counters["cpu_us/update"]           = cpu_us;
    std::printf("%s, four full channels: %.0f ms of protocol waits per update (effect frame: 50 ms), %.1f us CPU "
                "(%llu updates)\n",
                what, per_update_ms, cpu_us, static_cast<unsigned long long>(updates));
    // The device is destroyed while the clock and the fake bus are still there; the callers reset
    // the bus only after this function returns.
    dev.reset();
}

void BM_UniHubFullUpdate(benchmark::State& state)
{
    RunFullUpdates(state, "Uni Hub", [] { return UsbHub(0x7750, DetectLianLiUniHubControllers); });
    FakeUsb::Reset();
}

// Uses the same product id as HidALHub, but on the USB double and with a different detector.
void BM_UniHubAL10FullUpdate(benchmark::State& state)
{
    RunFullUpdates(state, "Uni Hub AL v1.0", [] { return UsbHub(0xA101, DetectLianLiUniHubAL10Controllers); });
    FakeUsb::Reset();
}

void BM_UniHubALFullUpdate(benchmark::State& state)
{
    RunFullUpdates(state, "Uni Hub AL", HidALHub);
    FakeHid::Reset();
}
}

// A fixed count makes this a single pass with no trial runs, so one line is printed, and red runs
// from 0 to 199 without repeating.
BENCHMARK(BM_UniHubFullUpdate)->Iterations(200);
BENCHMARK(BM_UniHubAL10FullUpdate)->Iterations(200);
BENCHMARK(BM_UniHubALFullUpdate)->Iterations(200);
