// Byte description of a device with 10 zones: written as the server does (size,
// then write) and read back into one device as a client does, each beside a
// memcpy of the same bytes in the same run. Figures are printed, never asserted.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "BenchBaseline.h"
#include "RGBController.h"
#include "RGBControllerDescription.h"

namespace
{
constexpr int ZONES  = 10;
constexpr int ROUNDS = 500;

void FillDevice(RGBController& device, int leds_per_zone)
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
        zn.leds_min   = zn.leds_max = zn.leds_count = static_cast<uint32_t>(leds_per_zone);
        zn.matrix_map.Set(10, static_cast<uint32_t>(leds_per_zone / 10), nullptr);
        device.zones.push_back(zn);
        for(int l = 0; l < leds_per_zone; l++)
        {
            device.leds.push_back({"Zone " + std::to_string(z) + " LED " + std::to_string(l), 0});
        }
    }
    device.SetupColors();
}

double GBps(double bytes, double ns)
{
    return ns > 0.0 ? bytes / ns : 0.0;
}

void PrintBesideMemcpy(const char* what, std::size_t bytes, double op_ns)
{
    std::vector<unsigned char> from(bytes, 0x5A);
    std::vector<unsigned char> to(bytes);
    double memcpy_ns = bench::MedianNs(ROUNDS, [&] {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    });
    bench::PrintBeside(what, GBps(static_cast<double>(bytes), op_ns), "memcpy of the same bytes",
                       GBps(static_cast<double>(bytes), memcpy_ns), "GB/s");
}

std::string Label(const char* op, int leds_per_zone)
{
    return std::string("description ") + op + ", " + std::to_string(ZONES) + " zones x "
         + std::to_string(leds_per_zone) + " LEDs, v" + std::to_string(DESCRIPTION_PROTOCOL_VERSION);
}

// A filled device, its description, and a device the description is read into
// again and again, as a client does when a device changes.
struct Described
{
    RGBController_Dummy        source;
    RGBController_Dummy        target;
    std::vector<unsigned char> written;
    std::vector<unsigned char> bytes;

    explicit Described(int leds_per_zone)
    {
        FillDevice(source, leds_per_zone);
        bytes.resize(GetDeviceDescriptionSize(&source, DESCRIPTION_PROTOCOL_VERSION));
        WriteDeviceDescription(bytes.data(), &source, DESCRIPTION_PROTOCOL_VERSION);
    }

    // Size, then write, as the server does for every description it sends.
    void Write()
    {
        written.resize(GetDeviceDescriptionSize(&source, DESCRIPTION_PROTOCOL_VERSION));
        benchmark::DoNotOptimize(WriteDeviceDescription(written.data(), &source, DESCRIPTION_PROTOCOL_VERSION));
    }

    void Read()
    {
        benchmark::DoNotOptimize(ReadDeviceDescription(bytes.data(), static_cast<uint32_t>(bytes.size()), &target,
                                                       DESCRIPTION_PROTOCOL_VERSION));
    }
};

// Repeats one direction on a device of range(0) LEDs per zone.
void BM_Description(benchmark::State& state, void (Described::*op)())
{
    Described d(static_cast<int>(state.range(0)));
    for(auto _ : state)
    {
        (d.*op)();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(d.bytes.size()));
}
BENCHMARK_CAPTURE(BM_Description, Write, &Described::Write)->Arg(100)->Arg(1000);
BENCHMARK_CAPTURE(BM_Description, Read, &Described::Read)->Arg(100)->Arg(1000);

// Both directions beside a memcpy of the same bytes, medians of the same run.
void BM_DescriptionBesideMemcpy(benchmark::State& state)
{
    const int leds_per_zone = static_cast<int>(state.range(0));
    Described d(leds_per_zone);
    for(auto _ : state)
    {
        PrintBesideMemcpy(Label("write", leds_per_zone).c_str(), d.bytes.size(), bench::MedianNs(ROUNDS, [&] { d.Write(); }));
        PrintBesideMemcpy(Label("read", leds_per_zone).c_str(), d.bytes.size(), bench::MedianNs(ROUNDS, [&] { d.Read(); }));
    }
}
BENCHMARK(BM_DescriptionBesideMemcpy)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);
}
