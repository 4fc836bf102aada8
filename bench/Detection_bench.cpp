// A detection pass over 500 virtual HID devices against 2,000 synthetic HID
// detectors, a pass that builds 2,000 devices beside building them by hand, and
// the time from a hot-plug arrival to the device's registration.
#include "BenchBaseline.h"
#include "DetectionManager.h"
#include "FakeHidapi.h"
#include "FakeRGBController.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace
{
constexpr int DEVICE_COUNT   = 500;
constexpr int DETECTOR_COUNT = 2000;
constexpr int WILDCARD_COUNT = 20;
// Devices of this product id are claimed by a detector that builds a device object.
constexpr uint16_t CLAIMED_PID = 0x0001;

// Both are atomic because the detection callbacks may set them on another thread while a benchmark
// polls them. The registration count is never reset, so a reader must compare it with an earlier
// value.
std::atomic<unsigned int> registered{0};
std::atomic<bool>         pass_complete{false};

void NotePassComplete(void*, unsigned int code)
{
    if(code == DETECTION_UPDATE_DETECTION_COMPLETE)
    {
        pass_complete = true;
    }
}

void CountRegistrations(void*, unsigned int code)
{
    if(code == DETECTION_UPDATE_RGBCONTROLLER_REGISTERED)
    {
        registered++;
    }
}

// The caller owns the returned object: detectors hand it on in their DetectedControllers, and the
// plain loop deletes it itself.
FakeRGBController* BuildDevice(const std::string& name)
{
    FakeRGBController* c = new FakeRGBController();
    c->name              = name;
    return c;
}

// The number makes the path unique, while vendors repeat every 250 devices: devices 1 and 251 both
// get vendor 0x1001.
FakeHid::VirtualDevice Device(int i, uint16_t pid)
{
    FakeHid::VirtualDevice d;
    d.path       = "/dev/hidraw" + std::to_string(i);
    d.vendor_id  = static_cast<uint16_t>(0x1000 + i % 250);
    d.product_id = pid;
    d.usage_page = 0xFF00;
    return d;
}

// 2,000 detectors over 250 vendors, most of which find nothing.
void RegisterSyntheticDetectors(DetectionManager& dm)
{
    auto nothing = [](hid_device_info*, const std::string&) { return DetectedControllers(); };
    auto builder = [](hid_device_info*, const std::string& name) { return DetectedControllers{BuildDevice(name)}; };
    for(int k = 0; k < DETECTOR_COUNT; k++)
    {
        int vid = 0x1000 + k % 250;
        // The first 250 detectors give each vendor exactly one that builds a device. The others
        // take product ids 0x1FA to 0x8CF, below the 0x2000 where the unclaimed devices start, so
        // they match none of them.
        int pid = k < 250 ? CLAIMED_PID : 0x100 + k;
        dm.RegisterHIDDeviceDetector("Detector " + std::to_string(k), k < 250 ? builder : nothing, vid, pid, -1, -1,
                                     -1, true, -1);
    }
    for(int k = 0; k < WILDCARD_COUNT; k++)
    {
        // With -1 for vendor and product, these are not bound to one of the 250 vendors as the
        // detectors above are.
        dm.RegisterHIDDeviceDetector("Wildcard " + std::to_string(k), nothing, -1, -1, -1, 0x0001, -1, true, -1);
    }
}

// Polls until the condition holds, or returns false after 10 s so that a lost signal cannot hang
// the run. It yields instead of sleeping, since a sleep's length would show up in the latencies
// timed around it.
template <class Done>
bool WaitUntil(Done done)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while(!done())
    {
        if(std::chrono::steady_clock::now() > deadline)
        {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}
}

static void BM_DetectionPass(benchmark::State& state)
{
    FakeHid::Reset();
    for(int i = 0; i < DEVICE_COUNT; i++)
    {
        // With range 0 nothing is built: the figure is matching alone, without
        // the device objects' update threads.
        bool claimed = state.range(0) != 0 && i % 2;
        // With range 1 the odd-numbered half, 250 devices, gets the claimed id. Device 251, for
        // example, has vendor 0x1001 and goes to "Detector 1".
        FakeHid::AddDevice(Device(i, claimed ? CLAIMED_PID : static_cast<uint16_t>(0x2000 + i)));
    }
    DetectionManager dm;
    RegisterSyntheticDetectors(dm);
    for(auto _ : state)
    {
        dm.BeginDetection();
        // BeginDetection may return while the pass is still running; the wait makes one iteration
        // one whole pass and keeps passes from overlapping.
        dm.WaitForDetection();
    }
    // The controller list is shared with the detection code, so its lock is held while the size is
    // read.
    dm.LockRGBControllers();
    state.counters["devices_registered"] = static_cast<double>(dm.GetRGBControllers().size());
    dm.UnlockRGBControllers();
    state.counters["hid_devices"] = DEVICE_COUNT;
    state.counters["detectors"]   = DETECTOR_COUNT + WILDCARD_COUNT;
    dm.Cleanup();
    FakeHid::Reset();
}
BENCHMARK(BM_DetectionPass)->ArgName("claimed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Every one of 2,000 HID devices is claimed by a detector that builds a device
// object. Timed from the rescan request to the pass's completion signal; the
// previous pass's devices are freed before the clock starts. The baseline
// builds the same 2,000 device objects in a plain loop.
static void BM_DetectionPassBuilding2000Devices(benchmark::State& state)
{
    constexpr int BUILT = 2000;
    FakeHid::Reset();
    for(int i = 0; i < BUILT; i++)
    {
        // 2,000 devices over 250 vendors means that each of the 250 building detectors makes eight
        // objects.
        FakeHid::AddDevice(Device(i, CLAIMED_PID));
    }
    DetectionManager dm;
    RegisterSyntheticDetectors(dm);
    dm.RegisterDetectionCallback(&NotePassComplete, nullptr);

    std::vector<double> pass_ns;
    for(auto _ : state)
    {
        dm.UnregisterAll();
        // Cleared before the pass begins: a flag left over from the previous pass would end the
        // wait at once, and clearing it later could wipe out this pass's signal.
        pass_complete = false;
        auto start    = std::chrono::steady_clock::now();
        dm.BeginDetection();
        if(!WaitUntil([] { return pass_complete.load(); }))
        {
            state.SkipWithError("the pass did not complete");
            break;
        }
        double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        pass_ns.push_back(ns);
        // The library expects seconds here, so a pass of 50,000,000 ns is passed on as 0.05.
        state.SetIterationTime(ns / 1e9);
        // The completion signal can come before the pass has fully wound down; this wait, outside
        // the timed span, lets it end before the next UnregisterAll.
        dm.WaitForDetection();
    }
    dm.LockRGBControllers();
    state.counters["devices_registered"] = static_cast<double>(dm.GetRGBControllers().size());
    dm.UnlockRGBControllers();
    dm.Cleanup();
    FakeHid::Reset();

    std::vector<double> plain_ns;
    for(int round = 0; round < 5; round++)
    {
        std::vector<RGBController*> built;
        // Reserved before the clock starts, so growth of the vector does not count as building
        // time.
        built.reserve(BUILT);
        auto start = std::chrono::steady_clock::now();
        for(int i = 0; i < BUILT; i++)
        {
            // Uses the same names the detectors would pass for these devices, so string work is
            // alike on both sides.
            built.push_back(BuildDevice("Detector " + std::to_string(i % 250)));
        }
        plain_ns.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
        // Freed after the round's time is taken, as the pass's devices are freed outside its own
        // timing.
        for(RGBController* c : built)
        {
            delete c;
        }
    }
    // Empty when the first pass timed out, which leaves no median to print.
    if(pass_ns.empty())
    {
        return;
    }
    bench::PrintBeside("detection pass building 2,000 devices", bench::Median(pass_ns) / 1e6,
                       "building them in a plain loop", bench::Median(plain_ns) / 1e6, "ms");
}
BENCHMARK(BM_DetectionPassBuilding2000Devices)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

static void BM_HotplugArrivalToRegistration(benchmark::State& state)
{
    FakeHid::Reset();
    for(int i = 0; i < DEVICE_COUNT; i++)
    {
        FakeHid::AddDevice(Device(i, static_cast<uint16_t>(0x2000 + i)));
    }
    DetectionManager dm;
    RegisterSyntheticDetectors(dm);
    dm.RegisterDetectionCallback(&CountRegistrations, nullptr);
    dm.BeginDetection();
    // The initial pass over the 500 unclaimed devices must be over before arrivals are timed, or
    // its work would be mixed into the first one.
    dm.WaitForDetection();

    // Numbering goes on from 500 and never repeats, so each arrival has a path that no earlier
    // device used. The first is /dev/hidraw500 with vendor 0x1000, which "Detector 0" claims.
    int next = DEVICE_COUNT;
    for(auto _ : state)
    {
        FakeHid::VirtualDevice d = Device(next++, CLAIMED_PID);
        // Read before the device is plugged in; read afterwards, the count could already include
        // this arrival, and the wait would then run into its deadline.
        unsigned int target      = registered.load() + 1;
        auto start               = std::chrono::steady_clock::now();
        FakeHid::PlugIn(d);
        if(!WaitUntil([target] { return registered.load() >= target; }))
        {
            state.SkipWithError("arrival was not registered");
            break;
        }
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        FakeHid::Unplug(d.path);
        // Lets the removal be handled outside the timed span, so the next arrival is not measured
        // behind it and again starts from 500 devices.
        FakeHid::WaitForHotplug();
    }
    // The manager lets go of its devices before the fake bus is emptied.
    dm.Cleanup();
    FakeHid::Reset();
}
BENCHMARK(BM_HotplugArrivalToRegistration)->UseManualTime()->Unit(benchmark::kMicrosecond);
