// One Stream Deck update: fifteen JPEG encodes and their reports to the fake
// device. 20 fps effects need an update well under 50 ms.

#include "FakeHidapi.h"

#include "Controllers/ElgatoStreamDeckController/ElgatoStreamDeckControllerDetect.h"
#include "Controllers/ElgatoStreamDeckController/RGBController_ElgatoStreamDeck.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace
{
void BM_StreamDeckUpdate(benchmark::State& state)
{
    const FakeHid::VirtualDevice deck{.path = "/dev/hidraw90", .vendor_id = 0x0FD9, .product_id = 0x0080,
                                      .interface_number = 0};
    FakeHid::Reset();
    FakeHid::AddDevice(deck);
    hid_device_info     info  = FakeHid::InfoOf(deck);
    DetectedControllers found = DetectElgatoStreamDeckControllers(&info, "Elgato Stream Deck MK.2");
    if(found.size() != 1)
    {
        state.SkipWithError("no device");
        return;
    }
    std::unique_ptr<RGBController_ElgatoStreamDeck> dev(static_cast<RGBController_ElgatoStreamDeck*>(found[0]));
    uint32_t step = 0;
    for(auto _ : state)
    {
        for(size_t k = 0; k < dev->colors.size(); k++)
        {
            dev->colors[k] = ToRGBColor(static_cast<uint8_t>(step + 17 * k), static_cast<uint8_t>(3 * step),
                                        static_cast<uint8_t>(255 - step));
        }
        dev->DeviceUpdateLEDs();
        FakeHid::ClearReports();
        step++;
    }
    dev.reset();
    FakeHid::Reset();
}
}

BENCHMARK(BM_StreamDeckUpdate)->Unit(benchmark::kMillisecond)->Repetitions(10)->ComputeStatistics(
    "worst", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })->ReportAggregatesOnly(true);
