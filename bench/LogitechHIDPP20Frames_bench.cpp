// HID++ 2.0 per-key frames on the simulator: the CPU time to write, match and
// commit one 110-key frame with every acknowledgement there at once, and what
// the idle frame writer costs over 10 s. Printed, never asserted.
#include <benchmark/benchmark.h>

#include "hidpp/HidppFixture.h"

#include <chrono>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace
{
const char* const PATH = "/dev/hidraw41";
// Used for both the simulator's echo and the controller's per-key index. The two must agree, or
// the writes would go unacknowledged.
constexpr uint8_t PK   = 0x0C;

struct Keyboard
{
    std::unique_ptr<HidppSim::Device>          sim;
    std::unique_ptr<LogitechHIDPP20Controller> ctrl;

    Keyboard()
    {
        HidppTest::AddNode(PATH);
        sim = std::make_unique<HidppSim::Device>(PATH, 0xFF);
        // Answers a write with the first byte of each of its four 4-byte groups: a payload of
        // 1,r,g,b,2,r,g,b and so on comes back as 1,2,3,4. The payload must hold at least 13
        // bytes.
        sim->SetEcho(PK, 1, [](const std::vector<uint8_t>& p) {
            return std::vector<uint8_t>{p[0], p[4], p[8], p[12]};
        });
        ctrl = std::make_unique<LogitechHIDPP20Controller>(hid_open_path(PATH), PATH, 0xFF, false,
                                                           std::make_shared<std::mutex>(), 0xFF00);
        ctrl->GetInfo().perkey_v2_index = PK;
    }
    // Members are destroyed only after this body, so without the explicit resets the fake bus
    // would be cleared under a live controller and simulator.
    ~Keyboard()
    {
        ctrl.reset();
        sim.reset();
        FakeHid::Reset();
    }
};

// Counts all threads of the process, which is how the frame writer's own thread gets measured. 2 s
// and 500,000,000 ns give 2500 ms.
double ProcessCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

void BM_PerKeyFrame110Keys(benchmark::State& state)
{
    Keyboard                        kb;
    std::vector<HIDPP20PerKeyColor> entries;
    for(uint32_t k = 1; k <= 110; k++)
    {
        // Key 1 gets red 1 and green 254, key 110 gets red 110 and green 145, so no two keys share
        // a colour.
        entries.push_back({k, ToRGBColor(k, 255 - k, 0x40)});
    }
    size_t confirmed = 0;
    for(auto _ : state)
    {
        kb.ctrl->WritePerKeyColors(entries);
        const FrameResult r = kb.ctrl->SendFrameEnd();
        // A frame that was not committed adds nothing, so an average below 110 shows lost keys or
        // frames.
        confirmed += r.committed ? r.confirmed_keys.size() : 0;
        // Drops the recorded reports so that they do not pile up over the iterations.
        FakeHid::ClearReports();
    }
    state.counters["keys_confirmed_per_frame"] =
        static_cast<double>(confirmed) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_PerKeyFrame110Keys)->Unit(benchmark::kMicrosecond);

void BM_FrameWriterIdle10s(benchmark::State& state)
{
    Keyboard kb;
    for(auto _ : state)
    {
        // The callback leaves its vector untouched, so the writer is given no colours. Start and
        // stop both lie outside the two CPU readings.
        kb.ctrl->StartFrameWriter([](std::vector<uint32_t>&) {});
        const double before = ProcessCpuMs();
        std::this_thread::sleep_for(std::chrono::seconds(10));
        const double after = ProcessCpuMs();
        kb.ctrl->StopFrameWriter();
        state.counters["process_cpu_ms_per_10s"] = after - before;
    }
}
// Real time is used because this thread sleeps through the run and has almost no CPU time of its
// own.
BENCHMARK(BM_FrameWriterIdle10s)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}
