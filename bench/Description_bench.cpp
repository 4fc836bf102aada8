#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "RGBController.h"
#include "RGBControllerDescription.h"

namespace
{
constexpr int ZONES         = 10;
constexpr int LEDS_PER_ZONE = 100;

void FillDevice(RGBController& device)
{
    device.name     = "Bench device";
    device.vendor   = "Lumivex";
    device.location = "HID: /dev/hidraw0";
    for(int m = 0; m < 8; m++)
    {
        mode md;
        md.name       = "Mode " + std::to_string(m);
        md.flags      = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
        md.colors_max = 4;
        md.colors.assign(4, 0x123456);
        device.modes.push_back(md);
    }
    for(int z = 0; z < ZONES; z++)
    {
        zone zn;
        zn.name       = "Zone " + std::to_string(z);
        zn.type       = ZONE_TYPE_MATRIX;
        zn.leds_min   = zn.leds_max = zn.leds_count = LEDS_PER_ZONE;
        zn.matrix_map.Set(10, 10, nullptr);
        device.zones.push_back(zn);
        for(int l = 0; l < LEDS_PER_ZONE; l++)
        {
            device.leds.push_back({"Zone " + std::to_string(z) + " LED " + std::to_string(l), 0});
        }
    }
    device.SetupColors();
}

void BM_WriteDescription(benchmark::State& state)
{
    RGBController_Dummy device;
    FillDevice(device);
    std::vector<unsigned char> buffer;
    for(auto _ : state)
    {
        buffer.resize(GetDeviceDescriptionSize(&device, DESCRIPTION_PROTOCOL_VERSION));
        benchmark::DoNotOptimize(WriteDeviceDescription(buffer.data(), &device, DESCRIPTION_PROTOCOL_VERSION));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}
BENCHMARK(BM_WriteDescription);

void BM_ReadDescription(benchmark::State& state)
{
    RGBController_Dummy source;
    FillDevice(source);
    std::vector<unsigned char> buffer(GetDeviceDescriptionSize(&source, DESCRIPTION_PROTOCOL_VERSION));
    WriteDeviceDescription(buffer.data(), &source, DESCRIPTION_PROTOCOL_VERSION);

    // Re-reads into one device, as a client does when a device changes.
    RGBController_Dummy device;
    for(auto _ : state)
    {
        benchmark::DoNotOptimize(ReadDeviceDescription(buffer.data(), static_cast<uint32_t>(buffer.size()), &device, DESCRIPTION_PROTOCOL_VERSION));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(buffer.size()));
}
BENCHMARK(BM_ReadDescription);
}
