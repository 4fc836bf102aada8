// The HID++ 2.0 adapter's per-key painter on the simulator: one 110-LED frame
// of per-LED colours (every colour different) and of one colour, both
// changing every frame so all of it goes out. Prints the time per frame, the
// HID writes per frame and the heap allocations per frame; asserts nothing.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "hidpp/HidppFixture.h"

#include "Controllers/LogitechController/LogitechHIDPP20Controller/RGBController_LogitechHIDPP20.h"

#include <functional>
#include <memory>
#include <vector>

namespace
{
const char* const PATH = "/dev/hidraw42";
constexpr uint8_t PK   = 0x0C;
constexpr size_t  KEYS = 110;

struct Keyboard
{
    std::unique_ptr<HidppSim::Device>              sim;
    std::unique_ptr<RGBController_LogitechHIDPP20> adapter;

    Keyboard()
    {
        HidppTest::AddNode(PATH);
        sim = std::make_unique<HidppSim::Device>(PATH, 0xFF);
        HidppTest::EchoPerKeyWrites(*sim, PK);
        auto* ctrl = new LogitechHIDPP20Controller(hid_open_path(PATH), PATH, 0xFF, false,
                                                   std::make_shared<std::mutex>(), 0xFF00);
        // One linear zone of 110 per-key ids: every id is an LED of the frame.
        HIDPP20DeviceInfo& info = ctrl->GetInfo();
        info.name               = "Keyboard";
        info.hidpp_type         = 3;
        info.has_perkey         = true;
        info.perkey_v2_index    = PK;
        for(uint16_t z = 1; z <= KEYS; z++)
        {
            info.perkey_zones.push_back(z);
        }
        adapter = std::make_unique<RGBController_LogitechHIDPP20>(ctrl, nullptr);
    }
    ~Keyboard()
    {
        adapter.reset();
        sim.reset();
        FakeHid::Reset();
    }
};

void PaintFrames(benchmark::State& state, const std::function<uint32_t(size_t key, uint64_t frame)>& colour)
{
    Keyboard              kb;
    std::vector<uint32_t> frame(KEYS);
    uint64_t              n      = 0;
    size_t                writes = 0;
    long long             allocs = 0;
    for(auto _ : state)
    {
        for(size_t k = 0; k < KEYS; k++)
        {
            frame[k] = colour(k, n);
        }
        const long long before = bench::AllocationCount();
        kb.adapter->PaintPerKeyFrame(frame);
        allocs += bench::AllocationCount() - before;
        state.PauseTiming();
        for(const FakeHid::Report& r : FakeHid::Reports(PATH))
        {
            writes += r.kind == FakeHid::Report::Write ? 1 : 0;
        }
        FakeHid::ClearReports();
        state.ResumeTiming();
        n++;
    }
    const double frames             = static_cast<double>(std::max<uint64_t>(1, n));
    state.counters["writes_per_frame"] = static_cast<double>(writes) / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
}

void BM_PaintPerKeyFrameRainbow(benchmark::State& state)
{
    PaintFrames(state, [](size_t k, uint64_t n) {
        const uint32_t hue = static_cast<uint32_t>((k * 2 + n) % 220);
        return ToRGBColor(hue, 255 - hue, (hue * 7) & 0xFF);
    });
}
BENCHMARK(BM_PaintPerKeyFrameRainbow)->Unit(benchmark::kMicrosecond);

void BM_PaintPerKeyFrameOneColour(benchmark::State& state)
{
    PaintFrames(state, [](size_t, uint64_t n) { return n % 2 ? ToRGBColor(0xFF, 0, 0) : ToRGBColor(0, 0, 0xFF); });
}
BENCHMARK(BM_PaintPerKeyFrameOneColour)->Unit(benchmark::kMicrosecond);
}
